/*
 * Builds Dotlings from integer seeds and compares their parts, names and colours with a second run
 * of the same random draws, with fixed layout numbers or with expected shares over thousands of
 * seeds. The cases about walking, blinking and yawning put a Dotling on the fixture's stage, set
 * its destination and position fields directly, and advance it with frames(). Two Dotlings count
 * as equal when their text from looks() is equal. The costume cases at the end read the shared
 * table and parse single rows without the views fixture.
 */
#include <cmath>
#include <map>
#include <sstream>

#include "ViewsFixture.h"
#include "views/KWCostumeTable.h"
#include "views/KWDotling.h"

using platform::Color;
using platform::Sprite;

namespace {

// Channels are printed with the stream's default six significant digits, so two colours that
// differ by less than that give the same text.
std::string colorText(const Color& c) {
    std::ostringstream o;
    o << c.r << "/" << c.g << "/" << c.b << "/" << c.a;
    return o.str();
}

// Everything a player could see of a Dotling, and who it is.
std::string looks(const KWDotling& d) {
    std::ostringstream o;
    o << (d.male ? "m " : "f ") << d.name() << " " << d.bmonth << "/" << d.bday;
    for (const auto& child : d.children()) {
        // Only sprite children enter the text. They are written in child order, so a change of
        // layering alone also makes two Dotlings differ.
        auto* s = dynamic_cast<const Sprite*>(child.get());
        if (!s) continue;
        o << " | " << (s->element() ? s->element()->name : "?") << " " << colorText(s->color()) << " @"
          << s->x() << "," << s->y() << " a" << s->anchorX() << "," << s->anchorY()
          << (s->visible() ? "" : " hidden");
    }
    return o.str();
}

// The name and colour tables are indexed by draw, and a colour entry holds three byte-range
// channels. Converting it with Color::bytes lets the tests compare it with a sprite's colour
// exactly.
Color tableColor(const KWDotling::RGB& c) { return Color::bytes(c[0], c[1], c[2]); }

class DotlingTest : public ViewsTest {};

}  // namespace

TEST_F(DotlingTest, SameSeedsGiveTheSameDotling) {
    struct Case {
        int seed, vseed;
        std::optional<std::string> costume;
    };
    // The pairs cover a negative seed, the largest int, a separate clothes seed and costumes. Both
    // Dotlings of a pair are built one after the other, so state carried over between
    // constructions would show up here.
    for (const Case& c : {Case{1, 0, {}}, Case{42, 0, {}}, Case{-7, 3, {}}, Case{123456, 99, "pirate"},
                          Case{2147483647, 0, "santa"}}) {
        KWDotling a(c.seed, c.vseed, c.costume), b(c.seed, c.vseed, c.costume);
        EXPECT_EQ(looks(a), looks(b)) << c.seed;
    }
    // Different seeds make different people.
    std::map<std::string, int> seen;
    // The text is the map key, so 50 entries mean that no two of the 50 seeds look alike. The
    // seeds are fixed, so the result does not vary between runs.
    for (int s = 1; s <= 50; ++s) ++seen[looks(KWDotling(s, 0, std::nullopt))];
    EXPECT_EQ(seen.size(), 50u);
}

TEST_F(DotlingTest, LooksFollowTheDrawOrder) {
    for (int seed : {5, 77, 1000, 31337}) {
        for (int vseed : {0, 12}) {
            KWDotling d(seed, vseed, std::nullopt);
            // This second generator repeats the constructor's draws in step. Each Next() or
            // NextDouble() moves it on by one, so a draw that is added, dropped or swapped in
            // KWDotling shifts the values after it. Several draws sit inside EXPECT arguments,
            // which are evaluated once each; removing such a line also puts the generator out of
            // step.
            RVSeededRandom r(seed);
            const bool male = r.Next() % 2 == 0;
            EXPECT_EQ(d.male, male);
            const auto& first = male ? KWDotling::maleNames : KWDotling::femaleNames;
            // The draw is taken modulo 300 for first and last names alike, so each name table
            // needs at least 300 entries.
            EXPECT_EQ(d.firstName, first[size_t(r.Next() % 300)]);
            EXPECT_EQ(d.lastName, KWDotling::lastNames[size_t(r.Next() % 300)]);
            const int month = r.Next() % 12 + 1;
            EXPECT_EQ(d.bmonth, month);
            // February has 28 days here, so nobody is born on the 29th. A draw of 30 in February
            // gives 30 % 28 + 1 = 3.
            const int days = month == 2                                                ? 28
                             : (month == 4 || month == 6 || month == 9 || month == 11) ? 30
                                                                                       : 31;
            EXPECT_EQ(d.bday, r.Next() % days + 1);
            EXPECT_EQ(d.head->color(), tableColor(KWDotling::skinColors[size_t(r.Next() % 8)]));
            EXPECT_EQ(d.hair->element()->name, male ? "dotling-hair0" : "dotling-hair1");
            EXPECT_EQ(d.hair->color(), tableColor(KWDotling::hairColors[size_t(r.Next() % 49)]));
            // The clothes seed takes over from here.
            if (vseed != 0) r = RVSeededRandom(vseed);
            // Shoes take their colour from the hair table, with a draw of their own. With a
            // clothes seed of 0 the generator simply runs on from the person's draws.
            EXPECT_EQ(d.shoes->color(), tableColor(KWDotling::hairColors[size_t(r.Next() % 49)]));
            // Separate variables fix the order red, green, blue. Written as function arguments,
            // the three calls could run in any order.
            const float pr = float(r.NextDouble()), pg = float(r.NextDouble()), pb = float(r.NextDouble());
            EXPECT_EQ(d.pants->color(), (Color{pr, pg, pb, 1}));
            const float sr = float(r.NextDouble()), sg = float(r.NextDouble()), sb = float(r.NextDouble());
            EXPECT_EQ(d.shirt->color(), (Color{sr, sg, sb, 1}));
            // The glasses draw is made for each Dotling whether or not it wears them; a remainder
            // of 0 out of 7 puts them on.
            EXPECT_EQ(d.glasses != nullptr, r.Next() % 7 == 0) << seed;
        }
    }
}

TEST_F(DotlingTest, ClothesSeedChangesClothesButNotThePerson) {
    int clothesDiffer = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        KWDotling plain(seed, 0, std::nullopt), dressed(seed, 1000 + seed, std::nullopt);
        EXPECT_EQ(plain.male, dressed.male);
        EXPECT_EQ(plain.name(), dressed.name());
        // Month and day are packed into one number, so 7 March becomes 307. Days stay below 100,
        // so different birthdays cannot collide.
        EXPECT_EQ(plain.bmonth * 100 + plain.bday, dressed.bmonth * 100 + dressed.bday);
        EXPECT_EQ(plain.head->color(), dressed.head->color());
        EXPECT_EQ(plain.hair->color(), dressed.hair->color());
        // A seed counts only if both pants and shirt changed, and the total of 20 demands that of
        // each seed tried.
        if (!(plain.pants->color() == dressed.pants->color()) &&
            !(plain.shirt->color() == dressed.shirt->color()))
            ++clothesDiffer;
    }
    EXPECT_EQ(clothesDiffer, 20);
}

TEST_F(DotlingTest, PartsAreLayeredAndPlaced) {
    // The first seeds that give a man with every accessory and a woman with earrings and a hat.
    std::shared_ptr<KWDotling> man, woman;
    // The search ends as soon as both are found. The limit of 20000 turns odds that have become
    // impossible into a failed assertion below instead of an endless loop.
    for (int s = 1; s < 20000 && (!man || !woman); ++s) {
        auto d = std::make_shared<KWDotling>(s, 0, std::nullopt);
        if (!man && d->male && d->glasses && d->tie && d->hacc && d->hat) man = d;
        if (!woman && !d->male && d->glasses && d->earrings && d->hat) woman = d;
    }
    ASSERT_TRUE(man && woman);

    // Children are drawn in order, so this list runs from the back layer to the front. The hat
    // comes last and covers the hair and glasses.
    const std::vector<Sprite*> manOrder = {man->shoes.get(), man->pants.get(),   man->shirt.get(),
                                           man->head.get(),  man->eyes.get(),    man->mouth.get(),
                                           man->hair.get(),  man->glasses.get(), man->tie.get(),
                                           man->hacc.get(),  man->hat.get()};
    // Checking the count first keeps childAt within range and also catches a part that is missing
    // from the list.
    ASSERT_EQ(man->numChildren(), int(manOrder.size()));
    for (size_t i = 0; i < manOrder.size(); ++i) EXPECT_EQ(man->childAt(int(i)).get(), manOrder[i]) << i;
    const std::vector<Sprite*> womanOrder = {woman->shoes.get(), woman->pants.get(),   woman->shirt.get(),
                                             woman->head.get(),  woman->eyes.get(),    woman->mouth.get(),
                                             woman->hair.get(),  woman->glasses.get(), woman->earrings.get(),
                                             woman->hat.get()};
    ASSERT_EQ(woman->numChildren(), int(womanOrder.size()));
    for (size_t i = 0; i < womanOrder.size(); ++i)
        EXPECT_EQ(woman->childAt(int(i)).get(), womanOrder[i]) << i;

    // Parts: shoes 8x3, pants 6x4, shirt 8x6, head 8x8, eyes 8x1, hair0 8x4, tie 2x5.
    const KWDotling& m = *man;
    // The y values are the middles of the parts, with the feet at 0. The shoes, 3 high, sit at
    // 1.5. Pants on top of them would be at 3 + 2 = 5 but overlap by a quarter, giving 4.75. The
    // shirt does the same: 6.75 + 3 - 0.25 = 9.5. The head sinks 0.4 into the shirt: 12.5 + 4 -
    // 0.4 = 16.1.
    EXPECT_FLOAT_EQ(m.shoes->y(), 1.5f);
    EXPECT_FLOAT_EQ(m.pants->y(), 4.75f);
    EXPECT_FLOAT_EQ(m.shirt->y(), 9.5f);
    EXPECT_FLOAT_EQ(m.head->y(), 16.1f);
    EXPECT_FLOAT_EQ(m.eyes->y(), 17.6f);
    EXPECT_FLOAT_EQ(m.mouth->x(), -8.0f / 12);
    EXPECT_FLOAT_EQ(m.mouth->y(), 16.1f);
    EXPECT_FALSE(m.mouth->visible());
    EXPECT_FLOAT_EQ(m.hair->y(), 16.1f + 4 - 2);  // tops of hair and head meet
    EXPECT_FLOAT_EQ(m.glasses->y(), m.eyes->y());
    // The top of the tie meets the top of the shirt at 12.5, and half its height of 5 below that
    // is 10.
    EXPECT_FLOAT_EQ(m.tie->y(), 9.5f + 3 - 2.5f);
    EXPECT_FLOAT_EQ(m.hacc->x(), -0.8f);
    // It hangs from the lower edge of the eyes, 17.6 - 0.5 = 17.1. Its height is read from the
    // sprite, so the check holds for whichever picture was drawn.
    EXPECT_FLOAT_EQ(m.hacc->y(), 17.6f - 0.5f - m.hacc->contentHeight() / 2);
    EXPECT_EQ(m.hacc->color(), m.hair->color());
    // Hats are anchored at the middle of their bottom edge, so one position serves hats of
    // different heights.
    for (const auto& hat : {m.hat, woman->hat}) {
        EXPECT_FLOAT_EQ(hat->anchorY(), 0);
        EXPECT_FLOAT_EQ(hat->anchorX(), 0.5f);
        EXPECT_EQ(hat->position(), (platform::Vec2{-0.5f, -0.5f}));
    }
    EXPECT_EQ(woman->earrings->position(), (platform::Vec2{-1, woman->head->y()}));
    EXPECT_EQ(woman->hair->element()->name, "dotling-hair1");
}

TEST_F(DotlingTest, HatAndAccessoryOdds) {
    std::map<std::string, int> menHats, womenHats;
    int hats = 0, bigHats = 0, glasses = 0, men = 0, hairAcc = 0, n = 6000;
    // Seeds 1 to 6000 are fixed, so the counts repeat exactly from run to run. The tolerances
    // below allow for this one sample being off the ideal share.
    for (int s = 1; s <= n; ++s) {
        KWDotling d(s, 0, std::nullopt);
        if (d.male) ++men;
        if (d.male && d.hacc) ++hairAcc;
        if (d.glasses) ++glasses;
        EXPECT_FALSE(d.male ? d.earrings != nullptr : (d.tie != nullptr || d.hacc != nullptr));
        if (!d.hat) continue;
        ++hats;
        // A hat without an element is counted under "missing", which adds an entry to a map and
        // breaks the size checks below.
        const std::string name = d.hat->element() ? d.hat->element()->name : "missing";
        // rfind with position 0 is a prefix test. Big hats are counted apart for both sexes, so
        // the two maps hold only the ordinary hats.
        if (name.rfind("dotling-bhat", 0) == 0) {
            ++bigHats;
            continue;
        }
        // The conditional yields a reference to one of the two maps, so the increment lands in the
        // map itself and not in a copy.
        ++(d.male ? menHats : womenHats)[name];
    }
    EXPECT_EQ(menHats.size(), 1u);
    EXPECT_EQ(menHats.begin()->first, "dotling-mhat0");
    ASSERT_EQ(womenHats.size(), 2u);
    const int f0 = womenHats["dotling-fhat0"], f1 = womenHats["dotling-fhat1"];
    EXPECT_NEAR(double(f0) / (f0 + f1), 0.5, 0.08);
    // A third of 6000 is 2000 hats, and the tolerance accepts roughly 1760 to 2240.
    EXPECT_NEAR(double(hats) / n, 1.0 / 3, 0.04);
    EXPECT_NEAR(double(bigHats) / hats, 0.2, 0.05);
    EXPECT_NEAR(double(glasses) / n, 1.0 / 7, 0.03);
    // This share is taken over the men alone, because the loop has shown that women have no such
    // part.
    EXPECT_NEAR(double(hairAcc) / men, 1.0 / 3, 0.05);
}

TEST_F(DotlingTest, CostumeCoversHatAndEarringsAndColoursTheShoes) {
    const KWCostume* pirate = KWCostumeTable::instance().costumeByName("pirate");
    ASSERT_TRUE(pirate);
    int checked = 0;
    for (int s = 1; s < 400; ++s) {
        KWDotling plain(s, 0, std::nullopt);
        // Only seeds with something for the costume to hide are of use. The plain Dotling shows
        // this before the same seed is built again in costume.
        if (!plain.hat && !plain.earrings) continue;
        KWDotling d(s, 0, "pirate");
        ++checked;
        ASSERT_TRUE(d.costumeSprite);
        // The costume is the last child and therefore drawn over the other parts.
        EXPECT_EQ(d.childAt(d.numChildren() - 1).get(), d.costumeSprite.get());
        EXPECT_EQ(d.costumeSprite->element()->name, "costumes/pirate");
        EXPECT_FLOAT_EQ(d.costumeSprite->anchorY(), 0);
        EXPECT_EQ(d.costumeSprite->position(), (platform::Vec2{0, 0}));
        EXPECT_EQ(d.shoes->color(), pirate->shoe);
        if (d.hat) {
            EXPECT_FALSE(d.hat->visible());
        }
        if (d.earrings) {
            EXPECT_FALSE(d.earrings->visible());
        }
        // The rest stays, under the costume.
        EXPECT_TRUE(d.shirt->visible());
        // Hidden parts stay in the child list, so the costume adds exactly one child and removes
        // none.
        EXPECT_EQ(d.numChildren(), plain.numChildren() + 1);
        EXPECT_EQ(d.name(), plain.name());
    }
    // Without this the test would pass even if the filter above had skipped each seed.
    EXPECT_GT(checked, 50);

    // A costume the table does not know leaves the Dotling in its own clothes.
    KWDotling plain(9, 0, std::nullopt), unknown(9, 0, "no such costume");
    EXPECT_FALSE(unknown.costumeSprite);
    EXPECT_FALSE(unknown.costume);
    EXPECT_EQ(looks(unknown), looks(plain));
}

TEST_F(DotlingTest, NameShortensAtSixteenCharacters) {
    struct Case {
        const char *first, *last, *shown;
    };
    for (const Case& c : {Case{"JOHNSON", "ANDERSON", "J ANDERSON"},      // 7 + 1 + 8 = 16
                          Case{"JOHNSO", "ANDERSON", "JOHNSO ANDERSON"},  // 15
                          Case{"MAXIMILIANO", "WOLFENSTEIN", "M WOLFENSTEIN"}, Case{"AL", "LI", "AL LI"}}) {
        // name() puts the text together from the fields at the time of the call, so the names can
        // be replaced after construction. Its rule is that a full name of 16 or more characters,
        // space included, keeps only the first letter of the first name.
        KWDotling d(1, 0, std::nullopt);
        d.firstName = c.first;
        d.lastName = c.last;
        EXPECT_EQ(d.name(), c.shown);
    }
    // Shortening happens once and only to the first name, so this also checks that the table's
    // last names are short enough to fit after an initial.
    for (int s = 1; s < 300; ++s) EXPECT_LT(KWDotling(s, 0, std::nullopt).name().size(), 16u);
}

TEST_F(DotlingTest, WalksAQuarterPerFrameFacingTheWayAndStops) {
    auto d = stage().addChild(std::make_shared<KWDotling>(3, 0, std::nullopt));
    EXPECT_FLOAT_EQ(d->destX, -241);  // no destination: one left of the screen's edge
    d->setX(10);
    // Both are set together so that placing the Dotling does not look like a step; the distance
    // checked later, 6.75, counts from 10.
    d->lastPosX = 10;
    frames(5);
    EXPECT_FLOAT_EQ(d->x(), 10);  // standing
    EXPECT_EQ(d->shoes->element(), d->shoes0);

    // The target lies off the quarter grid, so steps of 0.25 cannot hit it exactly and the stop
    // has to rely on rounding.
    d->destX = 16.9f;
    frames(1);
    EXPECT_FLOAT_EQ(d->x(), 10.25f);
    EXPECT_FLOAT_EQ(d->scaleX(), -1);  // walking right: mirrored
    std::vector<bool> firstFrame;
    // From 10 to 16.75 takes 27 steps: one above and 26 here. The limit of 40 only ends the loop
    // if the Dotling does not arrive.
    for (int i = 0; i < 40 && d->destX > KWDotling::noDestination(); ++i) {
        frames(1);
        firstFrame.push_back(d->shoes->element() == d->shoes0);
    }
    // Stops once the rounded x is within half a unit: 16.5 rounds to 16 (halves go to even), 0.9 away, so it
    // takes one more step to 16.75, which rounds to 17.
    EXPECT_FLOAT_EQ(d->x(), 16.75f);
    EXPECT_FLOAT_EQ(d->destX, KWDotling::noDestination());
    EXPECT_FLOAT_EQ(d->distTraveled, 6.75f);
    // The shoe frame changes every 4 units walked: 0..3.99 shows the second frame, 4.. the first.
    ASSERT_GE(firstFrame.size(), 16u);
    // Entry i belongs to step i + 2, as one step was taken before recording. Step 16 completes 4
    // units, so entry 14 is the first to show the other shoes. The last entry is left out because
    // the walk ends on that frame.
    for (size_t i = 0; i + 1 < firstFrame.size(); ++i) EXPECT_EQ(firstFrame[i], i + 2 >= 16) << i;
    frames(1);
    EXPECT_EQ(d->shoes->element(), d->shoes0);  // standing again

    d->destX = 0;
    frames(1);
    EXPECT_FLOAT_EQ(d->x(), 16.5f);
    EXPECT_FLOAT_EQ(d->scaleX(), 1);  // walking left faces left
}

TEST_F(DotlingTest, BlinksSixteenFramesAndYawnsSixtyOnlyWhileStanding) {
    auto d = stage().addChild(std::make_shared<KWDotling>(11, 0, std::nullopt));
    d->lastPosX = d->x();
    struct Run {
        bool yawn;
        int length;
    };
    std::vector<Run> runs;
    bool closed = false, yawning = false;
    int length = 0;
    for (int f = 0; f < 30000; ++f) {
        frames(1);
        const bool nowClosed = d->eyes->alpha() < 1;
        if (nowClosed) {
            EXPECT_FLOAT_EQ(d->eyes->alpha(), 0.1f);
            // A run starts on the first frame with closed eyes, and the mouth on that frame
            // decides whether it is a yawn.
            if (!closed) {
                yawning = d->mouth->visible();
                length = 0;
            }
            EXPECT_EQ(d->mouth->visible(), yawning) << f;  // a blink never opens the mouth
            ++length;
        } else {
            EXPECT_FALSE(d->mouth->visible());
            // A run is stored on the first open frame after it, so one still going when the loop
            // ends is not judged by a partial length.
            if (closed) runs.push_back({yawning, length});
        }
        closed = nowClosed;
    }
    int blinks = 0, yawns = 0;
    for (const Run& r : runs) {
        if (r.yawn) {
            ++yawns;
            // A blink can start on the frame the yawn ends and keep the eyes shut for 16 more.
            EXPECT_TRUE(r.length == 60 || r.length == 60 + 16) << r.length;
        } else {
            ++blinks;
            EXPECT_EQ(r.length, 16);
        }
    }
    EXPECT_GT(blinks, 30);
    EXPECT_GT(yawns, 3);

    // Off the stage a Dotling stays as it is.
    d->destX = 100;
    // The local pointer keeps the Dotling alive after removal. It still has somewhere to go, so
    // staying put shows that it is no longer being updated.
    d->removeFromParent();
    const float x = d->x();
    frames(10);
    EXPECT_FLOAT_EQ(d->x(), x);
}

TEST_F(DotlingTest, WalkingDotlingNeverYawns) {
    auto d = stage().addChild(std::make_shared<KWDotling>(12, 0, std::nullopt));
    for (int f = 0; f < 20000; ++f) {
        // A new target on the opposite side is set before the next frame whenever the last was
        // reached, so the Dotling has a destination at the start of each frame.
        if (d->destX <= KWDotling::noDestination()) d->destX = d->x() < 0 ? 100.0f : -100.0f;
        frames(1);
        ASSERT_FALSE(d->mouth->visible()) << f;
    }
}

TEST(CostumeTable, ReadsEveryRowInFileOrderOnce) {
    // These cases do not use the views fixture, so the services are set up here before the table
    // is asked for.
    platform::testing::TestServices services;
    KWCostumeTable& table = KWCostumeTable::instance();
    EXPECT_EQ(&table, &KWCostumeTable::instance());
    ASSERT_EQ(table.costumes.size(), 16u);
    EXPECT_EQ(table.costumes.front().name, "santa");
    EXPECT_EQ(table.costumes.back().name, "farmer");
    EXPECT_EQ(table.costumeByName("name"), nullptr);  // the header is no costume
    EXPECT_EQ(table.costumeByName("Santa"), nullptr);
    const KWCostume* cowboy = table.costumeByName("cowboy");
    ASSERT_TRUE(cowboy);
    // The lookup returns a pointer into the table's own vector, not a copy, so it holds only as
    // long as that vector is left unchanged.
    EXPECT_EQ(cowboy, &table.costumes[2]);
    EXPECT_EQ(cowboy->elementName(), "costumes/cowboy");
    EXPECT_EQ(cowboy->shoe, Color::bytes(120, 72, 40));

    // The shared generator is reseeded so that the picks are the same in each run. 1600 picks over
    // 16 costumes average 100 each, and 60 to 140 is accepted.
    RVSeededRandom::engine() = RVSeededRandom(3);
    std::map<std::string, int> picks;
    for (int i = 0; i < 1600; ++i) ++picks[table.randomCostume()->name];
    EXPECT_EQ(picks.size(), 16u);
    for (const auto& [name, count] : picks) EXPECT_NEAR(count, 100, 40) << name;
}

TEST(CostumeTable, CostumeRowFields) {
    struct Case {
        const char* line;
        const char *name, *file, *cost;
        Color shoe;
    };
    for (const Case& c : {
             Case{"clown,clown_big,12,228.48.52", "clown", "clown_big", "12", Color::bytes(228, 48, 52)},
             Case{"bear,bear,0,86.54.36\r", "bear", "bear", "0", Color::bytes(86, 54, 36)},
             Case{"odd,odd,0,1.2", "odd", "odd", "0", Color{1, 1, 1, 1}},    // a colour without blue
             Case{"odd,odd,0,x.y.z", "odd", "odd", "0", Color{1, 1, 1, 1}},  // no numbers
             Case{"short", "short", "", "", Color{1, 1, 1, 1}},
         }) {
        // A row is name, file, cost and shoe colour, parted by commas, with dots inside the
        // colour. Missing fields become empty text, cost stays text, and a colour without three
        // numbers falls back to white. The carriage return after 36 must not spoil the blue value.
        KWCostume k(c.line);
        EXPECT_EQ(k.name, c.name) << c.line;
        EXPECT_EQ(k.file, c.file) << c.line;
        EXPECT_EQ(k.cost, c.cost) << c.line;
        EXPECT_EQ(k.shoe, c.shoe) << c.line;
    }
}
