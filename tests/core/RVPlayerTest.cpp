/*
 * Checks the player's save text, how it is read, and the static player calls that act on the
 * loaded game. Cases mostly load a block from playerBlock(), change state through RVPlayer, and
 * compare the text of ToBlockStr() or the fields of game.playerData. Coins, trains and licences
 * belong to the loaded game, while friends, identity, the lost and found pot and the timers are
 * class-level and outlive it, so a reload treats those field by field. A read is expected to take
 * effect completely or not at all.
 */
#include <algorithm>
#include <climits>

#include "CoreWorld.h"
#include "core/StringExtension.h"
#include "menus/RVLostFound.h"
#include "services/KWSync.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVList.h"
#include "ui/RVMenuContainer.h"

using Player = CoreWorld;
using SE = StringExtension;

namespace {
// The top-level keys of a save block, in the order they stand.
std::vector<std::string> topLevelKeys(const std::string& block) {
    // A key's closing marker is the same text as its opening one, so the walk looks for the next
    // identical marker and jumps past it. Nested keys are skipped that way:
    // "[x]5[x][yard][c]1[c][yard]" gives x and yard.
    std::vector<std::string> keys;
    size_t p = 0;
    while (p < block.size()) {
        EXPECT_EQ(block[p], '[');
        const size_t close = block.find(']', p);
        const std::string marker = block.substr(p, close - p + 1);
        const size_t end = block.find(marker, close + 1);
        // A marker without a partner ends the walk. The keys found so far are returned, so the
        // caller's comparison shows where the text broke off.
        if (end == std::string::npos) break;
        keys.push_back(marker.substr(1, marker.size() - 2));
        p = end + marker.size();
    }
    return keys;
}
}  // namespace

TEST_F(Player, LevelCurve) {
    const std::pair<int, int64_t> cases[] = {{1, 2500},       {2, 3900},  {3, 6500},    {4, 11900},
                                             {5, 22100},      {6, 39900}, {10, 261500}, {96, 2123463900},
                                             {97, 2213330500}};  // past the 32-bit range, kept in 64 bits
    for (const auto& [lvl, xp] : cases) EXPECT_EQ(RVPlayer::xpToLevel(lvl), xp) << lvl;
    // A threshold too large for 64 bits stops at the maximum instead of wrapping to a negative
    // number.
    EXPECT_EQ(RVPlayer::xpToLevel(INT32_MAX), INT64_MAX);
    EXPECT_LT(RVPlayer::xpToLevel(1000), RVPlayer::xpToLevel(1001));
}

TEST_F(Player, WritesTheTopLevelInItsFixedOrder) {
    load(playerBlock());
    RVPlayer::setGiftID("G1");
    RVPlayer::setPlayerID("id");
    RVPlayer::setPlayerSalt("salt");
    RVPlayer::setPlayerEmail("a@b.c");
    RVPlayer::playerRegistered = true;
    RVPlayer::isVip = true;
    // The order is part of what is checked: a key that moves fails the comparison even if its
    // value is right.
    const std::vector<std::string> expected = {
        "x",      "l",      "curTrain", "c",      "b",      "gift",  "pID",   "pS",   "pE",    "pR",   "pV",
        "cities", "tracks", "parts",    "crates", "yard",   "event", "stats", "tut",  "bonus", "tips", "PFri",
        "PLFP",   "PLFB",   "licenses", "awards", "trains", "nPCT",  "cPC",   "cPRI", "nFBT",  "jBE"};
    EXPECT_EQ(topLevelKeys(RVPlayer::ToBlockStr()), expected);

    // A new player with no gift id and no identity writes none of the optional keys.
    RVPlayer::setPlayerID(std::nullopt);
    RVPlayer::setPlayerSalt("");
    RVPlayer::setPlayerEmail(std::nullopt);
    RVPlayer::playerRegistered = false;
    RVPlayer::isVip = false;
    // The gift id has to be reset rather than emptied, because an empty one is still written as
    // [gift][gift].
    game.playerData->_giftID.reset();
    auto keys = topLevelKeys(RVPlayer::ToBlockStr());
    for (const char* k : {"gift", "pID", "pS", "pE", "pR", "pV"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 0) << k;
    // Exactly the six optional keys are gone; the rest are written even when their lists are empty
    // or their values zero.
    EXPECT_EQ(keys.size(), expected.size() - 6);
}

TEST_F(Player, FullStateReadsBackTheSame) {
    load(playerBlock());
    auto* p = game.playerData.get();
    p->_coins = 12345;
    p->_bux = 67;
    p->_level = 2;  // from level 3 on reading completes the whole tutorial
    // 5000 lies between the thresholds for level 2 (3900) and level 3 (6500), so xp and level
    // agree.
    p->_xp = 5000;
    p->viewingTrain = 2;
    // Present but empty, which must read back as an empty string and not as no gift id.
    p->_giftID = "";
    p->_licenses.set("Asia");
    p->_licenses.set("Africa");
    RVCities::cityWithID(2)->unlockCity();
    RVTracks::trackWithID(11)->unlockTrack();
    addTrain(1, 1, 1, 2, "EEF");
    addTrain(2, 2, 2, 1);
    RVParts::addParts(3, 4);
    RVYard::addItem(1, RVYardType::fuel, 2);
    RVCrates::addCrate(1, 2);
    RVPlayer::friends = {RVFriend("Ann", "B7K"), RVFriend("Bob", "XYZ")};
    RVPlayer::lfParts = {3, 1};
    RVPlayer::lfBux = 150;
    RVPlayer::nextProgCycleTime = 638400000000000000;
    RVPlayer::curProgCycle = 3;
    RVPlayer::curProgRewIndex = 2;
    RVPlayer::nextFreeBuxTime = 5;
    RVPlayer::jobBoostEnd = 9000000000;
    RVPlayer::setPlayerID("P-1");
    RVPlayer::playerRegistered = true;
    RVPlayer::isVip = true;
    RVTutorial::Complete(RVTutorialStep::Step15);
    const std::string block = RVPlayer::ToBlockStr();

    // Europe was there from the load, so it comes before the two licences set above.
    EXPECT_EQ(*SE::GetBlock(block, "licenses"),
              "[licenseCount]3[licenseCount][lic0]Europe[lic0][lic1]Asia[lic1][lic2]Africa[lic2]");
    EXPECT_EQ(*SE::GetBlock(block, "gift"), "");
    EXPECT_EQ(*SE::GetBlock(block, "PLFP"), "3,1");
    EXPECT_EQ(*SE::GetBlock(block, "PFri"), "[c]B7K[c][n]Ann[n],[c]XYZ[c][n]Bob[n]");

    // A second game reads it: the class-level state is cleared first to show it comes from the block.
    RVPlayer::friends.clear();
    RVPlayer::lfParts.clear();
    RVPlayer::lfBux = 0;
    RVParts::Adopt({});
    RVGame second;
    ASSERT_TRUE(second.LoadModel(block));
    // Loading made the second game's player the current one, so the static writer now works from
    // it. Equal text covers the whole state at once; the checks below confirm single fields.
    EXPECT_EQ(RVPlayer::ToBlockStr(), block);
    const auto* q = second.playerData.get();
    EXPECT_EQ(q->_coins, 12345);
    EXPECT_EQ(q->_giftID, std::optional<std::string>(""));
    ASSERT_EQ(q->_trains.size(), 2u);
    EXPECT_EQ(q->_trains[0]->engineInfo.loadout, "EEF");
    EXPECT_EQ(RVPlayer::TrainInfoWithId(2), q->_trains[1]);
    EXPECT_EQ(RVPlayer::trainInfo(7), nullptr);
    EXPECT_TRUE(RVPlayer::licences().has("Africa"));
    EXPECT_EQ(RVPlayer::friends.size(), 2u);
}

TEST_F(Player, LicencesAlwaysHoldEuropeOnce) {
    // Asia is listed twice and Europe not at all. Reading puts Europe first and merges the repeat,
    // which leaves two entries.
    load(playerBlock("[licenses][licenseCount]2[licenseCount][lic0]Asia[lic0][lic1]Asia[lic1][licenses]"));
    const auto& entries = RVPlayer::licences().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "Europe");
    EXPECT_EQ(entries[1].first, "Asia");
    // A licence block without a count still reads, and Europe is added.
    load(playerBlock("[licenses][licenses]"));
    EXPECT_EQ(RVPlayer::licences().count(), 1u);
}

TEST_F(Player, ReloadSemanticsOfClassLevelFields) {
    RVPlayer::setPlayerID("keep");
    RVPlayer::setPlayerSalt("s");
    RVPlayer::playerRegistered = true;
    RVPlayer::isVip = true;
    RVPlayer::lfBux = 40;
    RVPlayer::jobBoostEnd = 77;
    RVPlayer::friends = {RVFriend("Ann", "B7K")};
    RVPlayer::lfParts = {1};
    load(playerBlock());
    // Absent keys keep the identity, registration, pot bux and timers; friends and parts are refilled; VIP
    // follows pV.
    EXPECT_EQ(RVPlayer::playerID(), std::optional<std::string>("keep"));
    EXPECT_EQ(RVPlayer::playerSalt(), std::optional<std::string>("s"));
    EXPECT_TRUE(RVPlayer::playerRegistered);
    EXPECT_FALSE(RVPlayer::isVip);
    EXPECT_EQ(RVPlayer::lfBux, 40);
    EXPECT_EQ(RVPlayer::jobBoostEnd, 77);
    EXPECT_TRUE(RVPlayer::friends.empty());
    EXPECT_TRUE(RVPlayer::lfParts.empty());

    load(playerBlock(
        "[pID]new[pID][pV]1[pV][PLFB]9[PLFB][jBE]3[jBE][PLFP]4,,3,[PLFP][PFri][c][c][n]x[n],[c]K9[c][PFri]"));
    EXPECT_EQ(RVPlayer::playerID(), std::optional<std::string>("new"));
    EXPECT_TRUE(RVPlayer::isVip);
    EXPECT_EQ(RVPlayer::lfBux, 9);
    EXPECT_EQ(RVPlayer::jobBoostEnd, 3);
    // Empty pieces between and after the commas are skipped, so "4,,3," gives 4 and 3.
    EXPECT_EQ(RVPlayer::lfParts, (std::vector<int32_t>{4, 3}));
    // The first friend has an empty code and is dropped; the second has no name and takes its code
    // K9 as one.
    ASSERT_EQ(RVPlayer::friends.size(), 1u);
    EXPECT_EQ(RVPlayer::friends[0].name, "K9");
}

TEST_F(Player, ReadingStoresValuesWithoutSideEffects) {
    auto& h = hud();
    // The marker text stays in place unless something refreshes the HUD.
    h.coinsText = "stale";
    // xp below the first threshold is raised to it; the saved level stays even though 2500 xp is level 1.
    load(playerBlock("", 1000, 4));
    EXPECT_EQ(RVPlayer::xp(), 2500);
    EXPECT_EQ(RVPlayer::level(), 4);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(h.coinsText, "stale");
    // Four earned levels would have paid special crates; a level that is merely read pays none.
    EXPECT_EQ(RVCrates::specialCrateCount(), 0);
    // Level 3 or more marks every tutorial step complete, whatever "tut" says.
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step42));
    // Below level 3 the saved step list counts, so step 3 stays open.
    load(playerBlock("[tut]1,2[tut]", 2500, 2));
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step2));
    EXPECT_FALSE(RVTutorial::ItemComplete(RVTutorialStep::Step3));
}

TEST_F(Player, ABlockThatFailsChangesNothing) {
    load(playerBlock("[PLFB]5[PLFB]"));
    RVParts::addParts(1, 2);
    RVPlayer::friends = {RVFriend("Ann", "B7K")};
    RVPlayer::setPlayerID("mine");
    const std::string before = RVPlayer::ToBlockStr();
    // Comparing the pointers as well as the text shows that the current objects were never
    // replaced, not even by equal copies.
    auto* playerBefore = game.playerData.get();
    auto* citiesBefore = RVCities::instance;

    // These keys are valid and differ from the current state. A reader that stored values as it
    // went would have changed the parts, friends, id or pot before reaching the bad value that
    // follows.
    const std::string late =
        "[parts][pcount]0[pcount][parts][PFri][c]Q1[c][PFri][pID]other[pID][PLFB]7[PLFB]";
    // The first six blocks end in a number that is not one, or in a count whose entries are
    // missing. The last three have a valid start but lack cities and tracks, lack the level, or
    // give the coins as 1e3.
    const std::string bad[] = {
        playerBlock(late + "[jBE]soon[jBE]"),
        playerBlock(late + "[trains][tcount]1[tcount][trains]"),
        playerBlock(late + "[licenses][licenseCount]2[licenseCount][lic0]Asia[lic0][licenses]"),
        playerBlock(late + "[PLFP]1,x[PLFP]"),
        playerBlock(late + "[crates][ccount]1[ccount][crates]"),
        playerBlock(late + "[tut]1,a[tut]"),
        "[x]2500[x][l]1[l][curTrain]1[curTrain][c]100[c][b]5[b]",  // no cities or tracks
        "[x]2500[x][curTrain]1[curTrain][c]100[c][b]5[b][cities][ccount]0[ccount][cities][tracks][tracks]",
        "[x]2500[x][l]1[l][curTrain]1[curTrain][c]1e3[c][b]5[b][cities][ccount]0[ccount][cities][tracks][tracks]",
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(game.LoadModel(b)) << b;
        EXPECT_EQ(game.playerData.get(), playerBefore);
        EXPECT_EQ(RVCities::instance, citiesBefore);
        EXPECT_EQ(RVPlayer::ToBlockStr(), before) << b;
    }
}

TEST_F(Player, LevelUpsPayEachLevel) {
    load(playerBlock());
    auto& h = hud();
    // The dialog on screen is counted together with the waiting ones, since the first of the new
    // dialogs may be shown at once.
    const size_t dialogsBefore = RVDialogQueue::waitingCount() + (RVDialogQueue::currentDialog() ? 1 : 0);
    // The load starts at 2500 xp, so this makes 15000 and passes three thresholds in one call.
    // Each level on the way must be paid, not just the last.
    RVPlayer::setXp(RVPlayer::xp() + 12500);  // 15000: passes 3900, 6500 and 11900 but not 22100
    EXPECT_EQ(RVDialogQueue::waitingCount() + (RVDialogQueue::currentDialog() ? 1 : 0), dialogsBefore + 3);
    EXPECT_EQ(RVPlayer::level(), 4);
    EXPECT_EQ(RVPlayer::bux(), 50 + 90);
    EXPECT_EQ(RVPlayer::coins(), 100 + 4500);
    EXPECT_EQ(RVCrates::specialCrateCount(), 3);
    // Bux paid for levels also go into the statistics: 90 here, without the 50 the player started
    // with.
    EXPECT_EQ(RVStats::bux(), 90);
    EXPECT_TRUE(game.redrawLvl);
    EXPECT_EQ(h.coinsText, "4,600");
    // Lowering xp never lowers the level.
    RVPlayer::setXp(0);
    EXPECT_EQ(RVPlayer::level(), 4);
    // During the tutorial the dialog still comes (the banner steps aside for it).
    RVTutorial::tutorialShowing = true;
    const size_t queued = RVDialogQueue::waitingCount();
    // Landing exactly on the threshold, 22100, is enough for the level. It adds one dialog and a
    // fourth special crate.
    RVPlayer::setXp(RVPlayer::xpToLevel(5));
    EXPECT_EQ(RVPlayer::level(), 5);
    EXPECT_EQ(RVDialogQueue::waitingCount(), queued + 1);
    EXPECT_EQ(RVCrates::specialCrateCount(), 4);
}

TEST_F(Player, SettersSoundsHudAndTheLostAndFoundPot) {
    load(playerBlock());
    auto& h = hud();
    h.coinsText = h.buxText = "stale";
    RVPlayer::setCoins(100);  // unchanged: no sound, still a refresh
    RVPlayer::setBux(50);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(h.coinsText, "100");
    EXPECT_EQ(h.buxText, "50");
    RVPlayer::setCoins(2000);
    EXPECT_EQ(effects(), (std::vector<std::string>{"Audio/coins"}));

    RVPlayer::lfBux = 1900;
    // Writing the field directly skips the setter, so this jump makes no sound and reaches neither
    // the pot nor the statistics.
    game.playerData->_bux = 1000;
    RVPlayer::setBux(700);  // spends 300: the pot is capped at 2000
    EXPECT_EQ(RVPlayer::lfBux, 2000);
    // The pot already stands at its cap, so spending another 100 leaves it there.
    RVPlayer::setBux(600);
    EXPECT_EQ(RVPlayer::lfBux, 2000);
    RVPlayer::lfBux = 10;
    RVPlayer::setBux(900);  // gaining never feeds the pot
    EXPECT_EQ(RVPlayer::lfBux, 10);
    // The 300 is the gain from 600 to 900. What was spent, 300 and then 100, is not counted.
    EXPECT_EQ(RVStats::bux(), 300);
    EXPECT_EQ(effects().back(), "Audio/bux");
}

TEST_F(Player, FriendsAndExternalTextValues) {
    load(playerBlock());
    RVPlayer::friends = {RVFriend("Ann", "B7K"), RVFriend("Dup", "1"), RVFriend("Ann2", "B7K")};
    // Code 1 has a fixed name that wins over the friend stored under it.
    EXPECT_EQ(RVPlayer::FriendName("1"), "Kestrelworks");
    EXPECT_EQ(RVPlayer::FriendName("B7K"), "Ann");
    // An unknown code is returned as its own name, so a caller has something to show.
    EXPECT_EQ(RVPlayer::FriendName("ZZZ"), "ZZZ");
    EXPECT_TRUE(RVPlayer::codeExistsInFriends("B7K"));
    // Codes are compared with case.
    EXPECT_FALSE(RVPlayer::codeExistsInFriends("b7k"));
    // Two entries share this code, and the rename reaches both, at index 0 and index 2.
    EXPECT_TRUE(RVPlayer::RenameFriend("B7K", "Cy"));
    EXPECT_EQ(RVPlayer::friends[2].name, "Cy");
    // A name holding a separator is refused, and the earlier name stays.
    EXPECT_FALSE(RVPlayer::RenameFriend("B7K", "C|y"));
    EXPECT_EQ(RVPlayer::friends[0].name, "Cy");
    // One call removes a single entry, the first match. Of Cy, Dup, Cy that leaves Dup, Cy, so the
    // name at index 1 is Cy; the unknown code after it removes nothing.
    RVPlayer::DeleteFriend("B7K");
    RVPlayer::DeleteFriend("none");
    EXPECT_EQ(RVPlayer::friends.size(), 2u);
    EXPECT_EQ(RVPlayer::friends[1].name, "Cy");

    // Values from outside never carry a separator into the save text.
    for (const char* bad : {"a]b", "[pID]", "x,y", "p|q"}) {
        EXPECT_FALSE(RVPlayer::setPlayerID(std::string(bad)));
        EXPECT_FALSE(RVPlayer::setPlayerEmail(std::string(bad)));
        EXPECT_FALSE(RVPlayer::setGiftID(std::string(bad)));
    }
    EXPECT_TRUE(RVPlayer::setPlayerEmail("me@example.com"));
    // The refused values left both fields unset rather than stored in part.
    EXPECT_EQ(RVPlayer::playerID(), std::nullopt);
    EXPECT_EQ(RVPlayer::giftID(), std::nullopt);
}

TEST_F(Player, LostFoundRollsAndLimits) {
    load(playerBlock());
    // Full takes both limits together: ten parts with 1999 bux is not full, while 2000 is.
    RVPlayer::lfParts.assign(10, 1);
    RVPlayer::lfBux = 1999;
    EXPECT_FALSE(RVPlayer::LostFoundFull());
    RVPlayer::lfBux = 2000;
    EXPECT_TRUE(RVPlayer::LostFoundFull());
    // A full pot makes no roll: the general source is not drawn from.
    RVSeededRandom probe = RVSeededRandom::general();
    RVPlayer::addLostFoundPart();
    EXPECT_EQ(RVSeededRandom::general().Next(), probe.Next());
    EXPECT_EQ(RVPlayer::lfParts.size(), 10u);

    RVPlayer::ResetLostFound();
    EXPECT_TRUE(RVPlayer::LostFoundEmpty());
    // A level-1 player draws level 1: the special Gold Rush (3) or the regular Cherry Steamer (1).
    int rolls = 0;
    // The loop waits for parts instead of counting calls, so a roll that adds nothing is allowed
    // for. The limit of 2000 keeps it from running forever.
    while (RVPlayer::lfParts.size() < 10 && rolls < 2000) {
        RVPlayer::addLostFoundPart();
        ++rolls;
    }
    EXPECT_EQ(RVPlayer::lfParts.size(), 10u);
    for (int id : RVPlayer::lfParts) EXPECT_TRUE(id == 1 || id == 3) << id;
    // The regular engine alone would pass the check above, so the special one must turn up at
    // least once.
    EXPECT_GT(std::count(RVPlayer::lfParts.begin(), RVPlayer::lfParts.end(), 3), 0);
}

TEST_F(Player, SavingWaitsForTutorialStep15) {
    load(playerBlock());
    RVPlayer::setPlayerID("P-1");
    // Pushes go to the sync service only when one is set up.
    KWSync::_host = "https://sync.example.test";
    // The host is static. Clearing it in a destructor also covers a failed ASSERT, which leaves
    // the function early and would otherwise pass the host on to later cases.
    struct Unset {
        ~Unset() { KWSync::_host.clear(); }
    } unset;
    RVPlayer::saveGame();
    // Before step 15 is complete, a save writes nothing to the preferences and pushes nothing.
    EXPECT_FALSE(services.prefs.hasKey("RVBLOCK"));
    EXPECT_TRUE(services.nativeSync.pushes().empty());
    RVTutorial::Complete(RVTutorialStep::Step15);
    RVPlayer::saveGame();
    EXPECT_EQ(services.prefs.getString("RVBLOCK"), RVPlayer::ToBlockStr());
    // This has to stop the case on failure, because the next lines index the first push.
    ASSERT_EQ(services.nativeSync.pushes().size(), 1u);
    EXPECT_EQ(services.nativeSync.pushes()[0].prefKey, "RVBLOCK");
    EXPECT_EQ(services.nativeSync.pushes()[0].playerId, "P-1");
    // Without a sync id the save is stored and nothing is pushed.
    RVPlayer::setPlayerID("");
    RVPlayer::saveGame();
    EXPECT_EQ(services.nativeSync.pushes().size(), 1u);
}

TEST_F(Player, BlocksThatParseButMakeNoSenseDoNotRead) {
    const std::string base = services.resources.text("Text/defblock").value();
    // The unchanged block must open first; otherwise the refusals below would prove nothing about
    // the swapped values.
    ASSERT_TRUE(RVGame::BlockOpens(base));
    struct Case {
        const char* name;
        std::string from, to;
    };
    // Each case swaps one piece of the working block for text that is well formed but cannot be
    // true, such as an unknown engine id or a time outside the range of dates.
    const Case cases[] = {
        {"an engine the table does not know", "[eId]1[eId]", "[eId]99[eId]"},
        {"a last arrival beyond the dates", "[l]1700000000[l]", "[l]100000000000000000000[l]"},
        {"a trip start before the dates", "[sTime]1700000000[sTime]", "[sTime]-70000000000[sTime]"},
        {"a leg that starts off its track", "[sID]1[sID]", "[sID]3[sID]"},
        {"a parked job for an unknown city", "[c0][id]1[id][mlo]5[mlo][c0]",
         "[c0][id]1[id][mlo]5[mlo][jcount]1[jcount][j0][id]2[id][s]1[s][e]77[e][p]0[p][c]1[c][j0][c0]"},
        {"a licence name holding a marker", "[trains]",
         "[licenses][licenseCount]1[licenseCount][lic0]Eu[lic1]x[lic1]rope[lic0][licenses][trains]"},
        {"a sync id holding a separator", "[cities]", "[pID]a,b[pID][cities]"},
        {"a train name holding a separator", "[f]0[f]", "[f]0[f][name]Ann,Bob[name]"},
        {"a loadout holding markers", "[eL]E[eL]", "[eL]E[nT]0[nT][eL]"},
        {"a free-gift time before the dates", "[trains]", "[nFBT]-5[nFBT][trains]"},
    };
    for (const Case& c : cases) {
        std::string block = base;
        const auto at = block.find(c.from);
        // If the default block no longer held the text, replace() would throw on npos. Stopping
        // here names the case instead.
        ASSERT_NE(at, std::string::npos) << c.name;
        block.replace(at, c.from.size(), c.to);
        // The check that changes nothing and the real load must agree on each block.
        EXPECT_FALSE(RVGame::BlockOpens(block)) << c.name;
        EXPECT_FALSE(game.LoadModel(block)) << c.name;
    }
    // A game needs a train to show: the records read, but it is no game to open.
    std::string noTrain = base;
    // This cuts the text from the trains to its end and puts an empty train list there.
    noTrain.replace(noTrain.find("[trains]"), std::string::npos, "[trains][tcount]0[tcount][trains]");
    // LoadModel takes the block because its records read, whereas BlockOpens and ReloadGameData
    // also ask for a train.
    EXPECT_TRUE(game.LoadModel(noTrain));
    EXPECT_FALSE(RVGame::BlockOpens(noTrain));
    EXPECT_FALSE(game.ReloadGameData(noTrain));
    // Checking a block changes nothing current.
    load(base);
    const std::string before = RVPlayer::ToBlockStr();
    // The checked block is valid but holds 9000 xp and level 2. Had the check stored anything, the
    // text or the level 1 below would differ.
    EXPECT_TRUE(RVGame::BlockOpens(
        playerBlock("[trains]" + SE::GetBlock(base, "trains").value() + "[trains]", 9000, 2)));
    EXPECT_EQ(RVPlayer::ToBlockStr(), before);
    EXPECT_EQ(RVPlayer::level(), 1);
}

TEST_F(Player, ResetStartsOverKeepsVipAndForgetsTheOldSave) {
    // Saving needs step 15, so it is completed first. The loaded block holds no "tut" and leaves
    // the step as it is; without it there would be no stored save for the reset to remove.
    RVTutorial::Complete(RVTutorialStep::Step15);
    load(playerBlock("[pV]1[pV]"));
    RVPlayer::saveGame();
    ASSERT_TRUE(services.prefs.hasKey("RVBLOCK"));
    RVTutorial::FromBlock("");  // the new game's tutorial starts again, as its block holds no "tut"
    game.playerData->HandleGameReset();
    EXPECT_EQ(RVPlayer::coins(), 5000);
    // Reading a block makes VIP follow pV, so a reset has to carry the flag across to the new
    // game.
    EXPECT_TRUE(RVPlayer::isVip);
    EXPECT_TRUE(RVCities::cityWithID(2)->unlocked);
    // The deleted game must not come back on the next start.
    EXPECT_FALSE(services.prefs.hasKey("RVBLOCK"));
}

TEST_F(Player, AttributionStartsWithThePlayerId) {
    RVPlayer::setPlayerID("P-9");
    // The key is static, so the old value is kept here and put back straight after the call,
    // before any check can fail.
    const std::string previousKey = RVPlayer::AttributionDevKey;
    RVPlayer::AttributionDevKey = "dev-key-setting";
    // The id and the key must both be set by now, as this call hands them to the service.
    RVPlayer::AttributionInit();
    RVPlayer::AttributionDevKey = previousKey;
    EXPECT_TRUE(services.attribution.isStarted());
    EXPECT_EQ(services.attribution.customerId(), "P-9");
    EXPECT_EQ(services.attribution.devKey(), "dev-key-setting");
}

TEST_F(Player, ResettingThePotClearsTheOpenLostAndFoundScreenOnly) {
    load(playerBlock());
    RVMenuContainer stack;
    auto screen = std::make_shared<RVLostFound>();
    stack.addMenu(screen, true);
    RVPlayer::lfParts = {1, 3};
    RVPlayer::lfBux = 30;
    auto other = std::make_shared<RVMenu>();
    // The second menu goes on top and covers the lost and found screen, which stays in the stack.
    stack.addMenu(other, true);
    RVPlayer::ResetLostFound();
    EXPECT_TRUE(RVPlayer::LostFoundEmpty());
    EXPECT_TRUE(screen->_list);  // not the top menu: left alone

    stack.remMenu(other.get());
    // The screen is on top again. The reset now empties the pot and also clears the screen's list.
    RVPlayer::lfBux = 5;
    RVPlayer::ResetLostFound();
    EXPECT_EQ(RVPlayer::lfBux, 0);
    EXPECT_FALSE(screen->_list);
    // The list must be gone from the screen's children too, not just from its pointer; a leftover
    // child would still be part of the screen.
    for (const auto& child : screen->children()) EXPECT_EQ(dynamic_cast<RVList*>(child.get()), nullptr);
}

TEST_F(Player, KeysReadWhereverTheyStandBeforeANestedReuse) {
    // The keys stand in another order than the one the writer uses, and ccount follows its city.
    // What matters is that top-level c and l come before any nested record that uses the same
    // markers, because the first match is the one read.
    load(
        "[b]7[b][curTrain]3[curTrain][tracks][trackcount]0[trackcount][tracks][x]4000[x][c]9[c][l]2[l]"
        "[cities][c0][id]2[id][mlo]5[mlo][c0][ccount]1[ccount][cities][PLFB]4[PLFB]");
    EXPECT_EQ(RVPlayer::bux(), 7);
    EXPECT_EQ(RVPlayer::coins(), 9);
    EXPECT_EQ(RVPlayer::level(), 2);
    EXPECT_EQ(RVPlayer::xp(), 4000);
    EXPECT_EQ(game.playerData->viewingTrain, 3);
    EXPECT_EQ(RVPlayer::lfBux, 4);
    EXPECT_TRUE(RVCities::cityWithID(2)->unlocked);
    // A track count of 0 is taken as it stands; no track is unlocked by default.
    EXPECT_EQ(RVTracks::UnlockedCount(), 0);
}

TEST_F(Player, TrainLookupFollowsEveryChangeToTheList) {
    load(playerBlock());
    // This is the live list, so the steps below change it without any call that could tell the
    // lookup about it.
    auto& list = RVPlayer::trains();
    // A plain scan gives the expected answer: the first train with the id, empty slots skipped,
    // null when there is none.
    const auto scan = [&](int32_t id) -> std::shared_ptr<RVTrainInfo> {
        for (const auto& t : list)
            if (t && t->trainID == id) return t;
        return nullptr;
    };
    const auto make = [](int32_t id) {
        auto t = std::make_shared<RVTrainInfo>();
        t->trainID = id;
        return t;
    };
    const auto agree = [&](const char* step) {
        // The range also covers negative ids and ids that no train has, so misses are compared as
        // well as hits.
        for (int32_t id = -2; id < 12; ++id)
            EXPECT_EQ(RVPlayer::TrainInfoWithId(id), scan(id)) << step << " id " << id;
    };
    list.clear();
    for (int32_t id : {3, 5, 7, 9}) list.push_back(make(id));
    agree("filled");
    list.push_back(make(1));
    agree("pushed");
    list.erase(list.begin() + 1);
    agree("erased");
    // The length stays the same here and in the next step, so a lookup that noticed only changes
    // of size would go wrong.
    std::reverse(list.begin(), list.end());
    agree("reversed");
    // The list went from 3, 5, 7, 9, 1 to 3, 7, 9, 1 and was reversed to 1, 9, 7, 3. So train 1
    // becomes 10: looking up 1 must now fail, and 10 must be found.
    list[0]->trainID = 10;  // an id changed in place
    agree("renamed");
    list.insert(list.begin(), nullptr);
    agree("empty slot");
    // The new train 7 goes in ahead of the older one, so the lookup must switch to it.
    list.insert(list.begin() + 1, make(7));  // a repeated id: the first in the list
    agree("repeated");
    list.clear();
    agree("cleared");
}

// Every record of the save with its optional fields both present and absent, written into one buffer:
// the text must stay byte for byte what the game has always written (the expected text below was
// written by the field-by-field composition this writer replaced), and each record's own block must
// be the piece of the save it stands in.
TEST_F(Player, WritesARichSaveByteForByte) {
    using platform::DateTime;
    using platform::DateTimeKind;
    load(playerBlock());
    auto* p = game.playerData.get();
    p->_coins = 12345;
    p->_bux = 67;
    p->_level = 2;
    p->_xp = 5000;
    p->viewingTrain = 2;
    p->_giftID = "G1";
    p->_licenses.set("Asia");
    p->_licenses.set("Africa");
    RVPlayer::setPlayerID("P-1");
    RVPlayer::setPlayerSalt("salt");
    RVPlayer::setPlayerEmail("a@b.c");
    RVPlayer::playerRegistered = true;
    RVPlayer::isVip = true;

    RVCities::cityWithID(2)->unlockCity();
    RVCities::cityWithID(3)->unlockCity();
    // The same job is used in a city's layovers and on the first train, so it is written twice, as
    // j1 in both places.
    auto boosted = std::make_shared<RVJobInfo>(2, 2, 1, 5, RVJobType::Standard, 12);
    boosted->valueModifier = 1.3f;  // dealt under a job boost: its own value is written
    // A crate's modifier is 0, yet its record carries no vm, as the expected text for j2 shows.
    auto crate = std::make_shared<RVJobInfo>(3, 2, 3, 1, RVJobType::Crate, 13);
    RVCities::cityWithID(2)->layovers = {std::make_shared<RVJobInfo>(1, 2, 3, 4, RVJobType::Standard, 11),
                                         boosted, crate};
    RVTracks::trackWithID(11)->unlockTrack();
    RVTracks::trackWithID(12)->unlockTrack();

    const DateTime t0 = DateTime::FromParts(2024, 3, 9, 14, 30, 5, DateTimeKind::Utc);
    auto first = addTrain(1, 1, 1, 2, "EEF");
    first->lastArrive = t0;
    // One day before the arrival: 1709994605 - 86400 = 1709908205, the sTime in the expected text.
    first->trip->startTime = t0.AddDays(-1);
    first->fuel = 80;
    first->lastRepair = 312;
    first->brokenPart = 2;
    first->brakeTrips = 3;
    first->colorIndex = 4;
    first->numTrips = 41;
    first->jobs = {std::make_shared<RVJobInfo>(1, 1, 2, 2, RVJobType::VIP, 21), boosted};
    auto second = addTrain(2, 2, 2, 3);
    // The other two trains have names of their own and do write a name key.
    second->name = second->engineInfo.name.value_or("");  // the engine's own name is not written
    second->lastArrive = t0.AddDays(2);
    second->trip->startTime = t0.AddDays(2);
    // Flags are written only when set: this trip has off but no com, while the first trip has com
    // but no off.
    second->trip->complete = false;
    second->trip->offloadComplete = true;
    // The new leg sets out from city 3, where the first leg ends, and runs on track 12 to city 4.
    // It appears as l1 with tID 12 and sID 3.
    ASSERT_TRUE(second->trip->addLeg(4));
    second->trip->legs[0]->legComplete = true;
    second->trip->legs[0]->legOffload = true;
    auto third = addTrain(3, 1, 1, 2);  // a new railroad's train, not yet placed: no trip
    third->trip.reset();
    third->lastArrive = t0.AddDays(3);

    RVParts::addParts(3, 4);
    RVParts::addParts(1, 1);
    RVYard::addItem(1, RVYardType::fuel, 2);
    RVYard::addItem(2, RVYardType::engine, 1);
    RVCrates::addCrate(1, 2);
    RVCrates::addCrate(-1, 3);
    RVEvents::Adopt({5, 9, 3, 1});
    for (int d = 0; d < 3; ++d) {
        // The date drops the time of day, so the three days are midnights 86400 seconds apart,
        // from 1709942400 backwards.
        RVDailyStat stat(t0.Date().AddDays(-d));
        stat.revenue = 1000 + d;
        stat.miles = 20 + d;
        stat.cars = 3 + d;
        RVStats::daily().push_back(stat);
    }
    // Too large for 32 bits, so the miles must be kept and written in 64.
    RVStats::setMiles(123456789012);
    RVStats::setCars(77);
    RVStats::setCrates(5);
    RVStats::setBux(6);
    RVStats::setEvents(7);
    RVTutorial::Complete(RVTutorialStep::Step15);
    RVBonus::Adopt({3, 1});
    RVTips::Adopt({7, 2, 9});
    // The middle friend's name holds a separator, so that record is left out and two friends are
    // written.
    RVPlayer::friends = {RVFriend("Ann", "B7K"), RVFriend("A,nn", "Q1"), RVFriend("Bob", "XYZ")};
    // The 0 is not written, which leaves "3,1".
    RVPlayer::lfParts = {3, 0, 1};
    RVPlayer::lfBux = 150;
    // Awards keep the order given, 4 before 1, and the id becomes part of the key: awd4, awd1.
    KWAchievement::Adopt({{4, 100}, {1, 50}});
    RVPlayer::nextProgCycleTime = 638400000000000000;
    RVPlayer::curProgCycle = 3;
    RVPlayer::curProgRewIndex = -2;
    RVPlayer::nextFreeBuxTime = 5;
    RVPlayer::jobBoostEnd = 9000000000;
    // These two add PGI and PGG at the very end. With nothing remembered the keys are absent,
    // which is why the fixed order checked earlier does not list them.
    RVGrantLog::rememberItem("item-1");
    RVGrantLog::rememberGift("gift-1");

    // Counts do not stand in the same place everywhere: ccount for cities and trackcount follow
    // their entries, while jcount, pcount and tcount come before them. Times are Unix seconds;
    // 14:30:05 on 9 March 2024 is 1709994605.
    const std::string expected =
        "[x]5000[x][l]2[l][curTrain]2[curTrain][c]12345[c][b]67[b][gift]G1[gift][pID]P-1[pID][pS]salt[pS]"
        "[pE]a@b.c[pE][pR]1[pR][pV]1[pV][cities][c0][id]1[id][mlo]5[mlo][c0][c1][id]2[id][mlo]5[mlo]"
        "[jcount]3[jcount][j0][id]1[id][s]2[s][e]3[e][p]11[p][c]4[c][t]0[t][j0]"
        "[j1][id]2[id][s]2[s][e]1[e][p]12[p][c]5[c][t]0[t][vm]1.3[vm][j1]"
        "[j2][id]3[id][s]2[s][e]3[e][p]13[p][c]1[c][t]5[t][j2][c1][c2][id]3[id][mlo]5[mlo][c2]"
        "[ccount]3[ccount][cities][tracks][t0][id]10[id][oid]1[oid][t0][t1][id]11[id][oid]-1[oid][t1]"
        "[t2][id]12[id][oid]-1[oid][t2][trackcount]3[trackcount][tracks]"
        "[parts][pcount]2[pcount][p0][eID]3[eID][c]4[c][p0][p1][eID]1[eID][c]1[c][p1][parts]"
        "[crates][ccount]2[ccount][c0][l]1[l][c]2[c][c0][c1][l]-1[l][c]3[c][c1][crates]"
        "[yard][ycount]2[ycount][y0][eID]1[eID][c]2[c][t]1[t][y0][y1][eID]2[eID][c]1[c][t]0[t][y1][yard]"
        "[event][eseed]5[eseed][edel]9[edel][ecity]3[ecity][ecom]1[ecom][event][stats][dscount]3[dscount]"
        "[ds0][d]1709942400[d][r]1000[r][m]20[m][c]3[c][ds0]"
        "[ds1][d]1709856000[d][r]1001[r][m]21[m][c]4[c][ds1]"
        "[ds2][d]1709769600[d][r]1002[r][m]22[m][c]5[c][ds2][tm]123456789012[tm][tc]77[tc][tcr]5[tcr]"
        "[tb]6[tb][te]7[te][stats][tut]15[tut][bonus]3,1[bonus][tips]7,2,9[tips]"
        "[PFri][c]B7K[c][n]Ann[n],[c]XYZ[c][n]Bob[n][PFri][PLFP]3,1[PLFP][PLFB]150[PLFB][licenses]"
        "[licenseCount]3[licenseCount][lic0]Europe[lic0][lic1]Asia[lic1][lic2]Africa[lic2][licenses]"
        "[awards][awd4]100[awd4][awd1]50[awd1][awards][trains][tcount]3[tcount][t0][id]1[id][eId]1[eId]"
        "[eL]EEF[eL][nT]41[nT][l]1709994605[l][f]80[f][name]Train 1[name][lR]312[lR][b]2[b][bt]3[bt]"
        "[clr]4[clr][jcount]2[jcount][j0][id]1[id][s]1[s][e]2[e][p]21[p][c]2[c][t]3[t][j0]"
        "[j1][id]2[id][s]2[s][e]1[e][p]12[p][c]5[c][t]0[t][vm]1.3[vm][j1]"
        "[trip][sTime]1709908205[sTime][com]1[com][lCount]1[lCount][l0][tID]10[tID][sID]1[sID][l0][trip]"
        "[t0][t1][id]2[id][eId]2[eId][eL]E[eL][nT]0[nT][l]1710167405[l][f]0[f][lR]0[lR][b]0[b][bt]0[bt]"
        "[clr]0[clr][jcount]0[jcount][trip][sTime]1710167405[sTime][off]1[off][lCount]2[lCount]"
        "[l0][tID]11[tID][sID]2[sID][c]1[c][o]1[o][l0][l1][tID]12[tID][sID]3[sID][l1][trip][t1][t2]"
        "[id]3[id][eId]1[eId][eL]E[eL][nT]0[nT][l]1710253805[l][f]0[f][name]Train 3[name][lR]0[lR][b]0[b]"
        "[bt]0[bt][clr]0[clr][jcount]0[jcount][t2][trains][nPCT]638400000000000000[nPCT][cPC]3[cPC]"
        "[cPRI]-2[cPRI][nFBT]5[nFBT][jBE]9000000000[jBE][PGI]item-1[PGI][PGG]gift-1[PGG]";
    const std::string save = RVPlayer::ToBlockStr();
    EXPECT_EQ(save, expected);

    // Each record type can also write its block alone. Both ways must give the same text, or the
    // save and the single block would drift apart.
    const std::pair<const char*, std::string> records[] = {
        {"cities", RVCities::ToBlock()},     {"tracks", RVTracks::ToBlock()}, {"parts", RVParts::ToBlock()},
        {"crates", RVCrates::ToBlock()},     {"yard", RVYard::ToBlock()},     {"event", RVEvents::ToBlock()},
        {"stats", RVStats::ToBlock()},       {"bonus", RVBonus::ToBlock()},   {"tips", RVTips::ToBlock()},
        {"awards", KWAchievement::ToBlock()}};
    for (const auto& [key, block] : records) EXPECT_EQ(SE::GetBlock(save, key), block) << key;
    // The train keys are looked up inside this block and not in the whole save, because tracks use
    // t0, t1 and t2 as well and stand earlier.
    const auto trains = SE::GetBlock(save, "trains");
    ASSERT_TRUE(trains);
    // Keys count from 0 in list order, and the trains were added as 1, 2, 3, so train 1 is t0.
    for (const auto& train : RVPlayer::trains())
        EXPECT_EQ(SE::GetBlock(*trains, "t" + std::to_string(train->trainID - 1)), train->ToBlock())
            << train->trainID;
    EXPECT_EQ(SE::GetBlock(*SE::GetBlock(*trains, "t0"), "trip"), first->trip->ToBlock());
    // City 2 is the second city record, c1, and the boosted job is its second layover, j1.
    EXPECT_EQ(SE::GetBlock(*SE::GetBlock(*SE::GetBlock(save, "cities"), "c1"), "j1"), boosted->ToBlock());
}
