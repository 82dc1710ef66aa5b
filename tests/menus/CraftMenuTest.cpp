/*
 * Drives the craft screen through a booted set of menus: the tab captions, the swapping of the
 * page below them, the opening of normal and special crates, and the tutorial steps that lead
 * through it. The tests first put crates, parts, bux and level into the static game classes, then
 * push the menu and compare the screen with that state. One fixture plays an ordinary game; the
 * other starts with the first 21 tutorial steps done and can imitate a restart by reloading the
 * stored progress.
 */
#include "BootedMenusWorld.h"
#include "core/model/RVCrateInfo.h"
#include "core/model/RVCrates.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVCrateList.h"
#include "screens/RVYardList.h"
#include "support/Placement.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"

class CraftMenuTest : public BootedMenusWorld {
protected:
    std::shared_ptr<RVCraftMenu> open(const RVCraftMenuParams& params = {}) {
        return push<RVCraftMenu>(params);
    }
    // Null when no page is up or when the page is not the crates list, so the cast also tells
    // which tab is open. The pointer belongs to the container and must be fetched again after a
    // tab change.
    static RVCrateList* crates(RVCraftMenu& m) {
        return m._subContainer->children().empty()
                   ? nullptr
                   : dynamic_cast<RVCrateList*>(m._subContainer->children().front().get());
    }
    // The button handed to the handler decides which kind of crate is opened. The three steps
    // afterwards give the resulting dialog time to come up before a test reads it.
    void tapOpen(RVCrateList& page, bool special) {
        page.HandleCrateBtn(special ? page._uncrateSpecialBtn.get() : page._uncrateBtn.get());
        step(3);
    }
    // Entries with a count of 0 are skipped, so the size is the number of different engines held,
    // not of pieces. The parts are copied, so a later Adopt leaves the result as it was.
    static std::vector<RVPartsInfo> partsHeld() {
        std::vector<RVPartsInfo> out;
        for (const auto& p : RVParts::parts())
            if (p && p->count > 0) out.push_back(*p);
        return out;
    }
};

// A count of 0 drops the brackets, 99 is the last one written out, and from 100 on the caption
// stays at "99+".
TEST_F(CraftMenuTest, TabLabels) {
    struct Case {
        int n;
        const char* text;
    } cases[] = {
        {0, "Crates"}, {7, "Crates (7)"}, {99, "Crates (99)"}, {100, "Crates (99+)"}, {150, "Crates (99+)"}};
    for (const auto& c : cases) EXPECT_EQ(RVCraftMenu::TabLabel("Crates", c.n), c.text);

    // Starts from no crates at all, so the 150 added next are the whole count.
    RVCrates::Adopt({});
    RVCrates::addCrate(1, 150);
    RVParts::addParts(2, 4);
    auto m = open();
    EXPECT_EQ(m->_crateBtn->label()->text(), "Crates (99+)");
    EXPECT_EQ(m->_partBtn->label()->text(), "Parts (4)");
    EXPECT_EQ(m->_yardBtn->label()->text(), "Yard");
    EXPECT_EQ(crates(*m)->_crateCount->text(), "150");
    // 150 + 2000 makes 2150 crates. The page's own counter stops at 999, a different limit from
    // the tab caption's 99.
    RVCrates::addCrate(1, 2000);
    crates(*m)->Reload();
    EXPECT_EQ(crates(*m)->_crateCount->text(), "999");
}

TEST_F(CraftMenuTest, TabsSwapPagesOnlyWhenAnotherIsTapped) {
    auto m = open();
    // Kept only to compare addresses: the same node after tapping the open tab shows that its page
    // was not built anew. It must not be used once the Yard tab has replaced the page.
    platform::Node* first = m->_subContainer->children().front().get();
    EXPECT_EQ(m->_crateBtn->sprite()->element()->name, "craft_button_on");
    m->HandleMenuToggle(m->_crateBtn.get());
    EXPECT_EQ(m->_subContainer->children().front().get(), first);
    m->HandleMenuToggle(m->_yardBtn.get());
    ASSERT_EQ(m->_subContainer->children().size(), 1u);
    EXPECT_NE(dynamic_cast<RVYardList*>(m->_subContainer->children().front().get()), nullptr);
    EXPECT_EQ(m->_currentSub, RVCraftMenuItem::Yard);
    EXPECT_EQ(m->_yardBtn->sprite()->element()->name, "craft_button_on");
    EXPECT_EQ(m->_crateBtn->sprite()->element()->name, "craft_button_off");
    // Tabs left to right along the bottom bar.
    EXPECT_LT(m->_crateBtn->x(), m->_partBtn->x());
    EXPECT_LT(m->_partBtn->x(), m->_yardBtn->x());
    EXPECT_EQ(open(RVCraftMenuParams{RVCraftMenuItem::Yard})->_currentSub, RVCraftMenuItem::Yard);
}

TEST_F(CraftMenuTest, OpeningACrateGivesAPartOfTheDrawnLevel) {
    RVCrates::Adopt({});
    RVCrates::addCrate(1, 3);
    RVParts::Adopt({});
    // One crate costs 10 bux, so the balance has to land exactly on 0.
    RVPlayer::setBux(10);
    auto m = open();
    // Forgets the sounds made while the screen opened, so that the search at the end sees only
    // those of the crate.
    services.audio.clear();
    tapOpen(*crates(*m), false);
    EXPECT_EQ(RVPlayer::bux(), 0);
    EXPECT_EQ(RVCrates::crateCount(), 2);
    EXPECT_EQ(crates(*m)->_crateCount->text(), "2");
    EXPECT_EQ(m->_crateBtn->label()->text(), "Crates (2)");
    // Which engine is drawn is not fixed here, so the expected name is looked up from the part
    // that arrived.
    const auto held = partsHeld();
    ASSERT_EQ(held.size(), 1u);
    const RVEngineInfo found(held[0].engineId, "E");
    EXPECT_EQ(found.lvl, 1);  // a level-1 player always draws level 1
    EXPECT_EQ(dialogText(), " \n\n\nYou found a " + *found.name + " part!");
    const auto& fx = services.audio.effects();
    EXPECT_NE(std::find(fx.begin(), fx.end(), "Audio/opencrate"), fx.end());
}

// Six special crates at 10 bux each take 1000 down to 940. Crate type -1 is the special one, and
// it is counted apart from the normal crates.
TEST_F(CraftMenuTest, SpecialCratesYieldSpecialEnginesUpToTheLevel) {
    RVCrates::Adopt({});
    RVCrates::addCrate(-1, 6);
    RVPlayer::setBux(1000);
    RVPlayer::setLevel(30);
    auto m = open();
    drainDialogs();
    std::vector<int> special;
    for (const auto& e : RVEngineInfo::allSpecialEngines(-1)) special.push_back(e.engineID);
    for (int i = 0; i < 6; ++i) {
        // Emptied before each crate, so the single part held afterwards must be the one just
        // drawn, even when two crates give the same engine.
        RVParts::Adopt({});
        tapOpen(*crates(*m), true);
        drainDialogs();
        const auto held = partsHeld();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_NE(std::find(special.begin(), special.end(), held[0].engineId), special.end());
        EXPECT_LE(RVEngineInfo(held[0].engineId, "E").lvl, 24);
    }
    EXPECT_EQ(RVCrates::specialCrateCount(), 0);
    EXPECT_EQ(RVPlayer::bux(), 940);
}

// With 9 bux the player is one short of the price. The special crate is tried first: none is held,
// and the message speaks of the crates and not of the bux, so the stock is checked before the
// money.
TEST_F(CraftMenuTest, RefusalsChargeNothing) {
    RVCrates::Adopt({});
    RVCrates::addCrate(1, 1);
    RVPlayer::setBux(9);
    auto m = open();
    tapOpen(*crates(*m), true);
    EXPECT_EQ(dialogText(), "You have no crates to open!");
    answer(0);
    tapOpen(*crates(*m), false);
    EXPECT_EQ(dialogText(), "You do not have enough bux to open this crate.");
    answer(0);
    EXPECT_EQ(RVPlayer::bux(), 9);
    EXPECT_EQ(RVCrates::crateCount(), 1);
}

// The crate pictures, their counters, buttons and prices all lie on the screen.
TEST_F(CraftMenuTest, CratesPageLiesOnTheScreen) {
    RVCrates::addCrate(-1, 2);
    auto m = open();
    step(2);
    RVCrateList* page = crates(*m);
    ASSERT_NE(page, nullptr);
    const auto& screen = platform::Scene::current()->screen();
    const auto off = placement::offScreen(*page, screen.halfWidth(), screen.halfHeight(), true);
    EXPECT_TRUE(off.empty()) << placement::describe(off);
}

TEST_F(CraftMenuTest, Screenshot) {
    RVCrates::addCrate(-1, 2);
    open();
    EXPECT_TRUE(saveShot("crates"));
}

class CraftTutorialTest : public BootedMenusWorld {
protected:
    // As the main menu leaves it: step 22's banner on the Craft button.
    CraftTutorialTest() : BootedMenusWorld(false) {
        // Completing steps 1 to 21 leaves 22 as the next one, which is then shown as the main menu
        // would show it.
        for (int i = 1; i <= 21; ++i) RVTutorial::Complete(RVTutorialStep(i));
        RVTutorial::Show(
            std::make_shared<RVTutorialItem>(RVTutorialStep::Step22, platform::Rect{0, 0, 10, 10}));
        drainDialogs();
        RVParts::Adopt({});
        RVCrates::Adopt({});
        RVCrates::addCrate(1, 1);
        // No parts, no bux and a single crate, so the bux and parts the tests find later can only
        // have come from the tutorial.
        RVPlayer::setBux(0);
    }
    // A restart: the menus and dialogs are gone, the progress is what was stored.
    void restart() {
        if (RVMenuContainer::instance) RVMenuContainer::instance->dismissAllMenus();
        drainDialogs();
        // Writes the progress out and reads it back, so anything held only in memory is lost.
        // Crates, parts and bux are not touched and carry over.
        RVTutorial::FromBlock(RVTutorial::ToBlock());
        step(3);
    }
    RVCrateList* cratePage(RVCraftMenu& m) {
        return dynamic_cast<RVCrateList*>(m._subContainer->children().front().get());
    }
};

// Opening the screen hands out 10 bux and three parts of engine 1 and moves on to step 23. The
// crate then takes the 10 bux and adds a fourth part, but the crate count stays at 1.
TEST_F(CraftTutorialTest, TutorialCrateGivesEngineOneAndKeepsTheCrate) {
    auto m = push<RVCraftMenu>();
    EXPECT_EQ(RVPlayer::bux(), 10);
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 3);
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step23);
    EXPECT_EQ(m->_partBtn->label()->text(), "Parts (3)");

    auto* page = cratePage(*m);
    page->HandleCrateBtn(page->_uncrateBtn.get());
    step(3);
    EXPECT_EQ(RVPlayer::bux(), 0);
    EXPECT_EQ(RVCrates::crateCount(), 1);
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 4);
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step23));
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step24);
    // Step 24 lasts as long as the "found" dialog; answering it leads to step 25.
    answer(0);
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step25);
}

TEST_F(CraftTutorialTest, ARestartBeforeTheCrateIsOpenedGivesNothingTwice) {
    push<RVCraftMenu>();
    ASSERT_EQ(RVPlayer::bux(), 10);
    // The gifts came with the first opening. The second one must leave 10 bux and three parts, not
    // 20 and six, yet still point at the button of the newly built page.
    restart();
    auto m = push<RVCraftMenu>();
    EXPECT_EQ(RVPlayer::bux(), 10);
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 3);
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step23);
    EXPECT_EQ(RVTutorial::_currentTutorial->item,
              SpriteExtension::GlobalRect(*cratePage(*m)->_uncrateBtn->sprite()));
}

// Restarted with the crafting run cut short, the screen points at the tab that carries it on.
TEST_F(CraftTutorialTest, ARestartInTheCraftingRunPointsAtTheTabThatLeadsOn) {
    using S = RVTutorialStep;
    auto m = push<RVCraftMenu>();
    cratePage(*m)->HandleCrateBtn(cratePage(*m)->_uncrateBtn.get());
    step(3);
    ASSERT_EQ(RVTutorial::CurrentStep(), S::Step24);
    restart();  // the "found" dialog is gone, its part is kept
    // The dialog whose answer would have ended step 24 no longer exists, so opening the screen has
    // to complete that step itself, or the tutorial would be stuck there.
    m = push<RVCraftMenu>();
    EXPECT_TRUE(RVTutorial::ItemComplete(S::Step24));
    ASSERT_EQ(RVTutorial::CurrentStep(), S::Step25);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, SpriteExtension::GlobalRect(*m->_partBtn->sprite()));
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 4);

    // Crafted, but the yard not yet seen: the Yard tab.
    for (S done : {S::Step25, S::Step26, S::Step27, S::Step28}) RVTutorial::Complete(done);
    restart();
    m = push<RVCraftMenu>();
    ASSERT_EQ(RVTutorial::CurrentStep(), S::Step29);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, SpriteExtension::GlobalRect(*m->_yardBtn->sprite()));
}
