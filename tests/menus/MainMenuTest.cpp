/*
 * Checks the main menu as it comes up from saves of different levels and tutorial steps: the
 * button grid, the badges, the dimmed buttons and the screen behind each cell. Every test boots a
 * save first, since the menu reads its state from the running game. Badge tests build a new menu
 * for each case after changing that state, while tests that tap through to other screens open the
 * menu with the HUD button.
 */
#include <typeinfo>

#include "MenusFromSaveWorld.h"
#include "menus/RVAchievementsList.h"
#include "menus/RVBankMenu.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVEventMenu.h"
#include "menus/RVFriendList.h"
#include "menus/RVLicenseMenu.h"
#include "menus/RVLostFound.h"
#include "menus/RVMainMenu.h"
#include "menus/RVOptionsMenu.h"
#include "menus/RVStatsMenu.h"
#include "platform/scene/Sprite.h"
#include "platform/testing/FakeDevice.h"

namespace {

// The values are the cell numbers that buttonAt, captionAt and badgeAt take, from 0 to 10 along
// the rows of the grid, so their order has to follow the menu's own.
enum Cell { Options, NewRR, Licenses, Stats, Event, Lost, Craft, Bank, Awards, Friends, Games };

class MainMenuTest : public MenusFromSaveWorld {
protected:
    // Opens the menu as a player does, then clears any tips so that they do not cover it. The
    // pointer belongs to the menu container and is dead once the menu is closed.
    RVMainMenu* openMenu() {
        game->gameHud->menuButton(nullptr);
        host->step(1);
        drainDialogs();
        return top<RVMainMenu>();
    }
    // A badge can be either kind of sprite. Anything else, null included, gives -1, which matches
    // no expected width.
    static float badgeWidth(const platform::Node* badge) {
        if (auto* s = dynamic_cast<const platform::NineSliceSprite*>(badge)) return s->width();
        if (auto* s = dynamic_cast<const platform::Sprite*>(badge)) return s->width();
        return -1;
    }
    // Both the picture and its caption must be faded; one alone does not count.
    static bool dimmed(const RVMainMenu& m, int cell) {
        return m.buttonAt(cell)->sprite()->alpha() == 0.2f && m.captionAt(cell)->alpha() == 0.2f;
    }
};

TEST_F(MainMenuTest, ElevenCaptionedButtonsInAFourColumnGrid) {
    boot(block(5));
    RVMainMenu* m = openMenu();
    ASSERT_NE(m, nullptr);
    const float w = screen().width(), h = screen().height();
    EXPECT_FLOAT_EQ(m->btnSpacingX, w * 0.25f);
    EXPECT_FLOAT_EQ(m->btnSpacingY, (h + 20) * 0.25f);
    for (int k = 0; k < RVMainMenu::cellCount; ++k) {
        RVButton* b = m->buttonAt(k);
        ASSERT_NE(b, nullptr) << k;
        EXPECT_EQ(b->sprite()->element()->name, RVMainMenu::icons[k]);
        EXPECT_EQ(m->captionAt(k)->text(), RVMainMenu::lbls[k]);
        // The caption hangs 4 units below the button's lower edge; y grows upwards.
        EXPECT_FLOAT_EQ(m->captionAt(k)->y(), b->y() - b->sprite()->height() / 2 - 4);
    }
    // Cell 10, "Games", is the third of the last row.
    EXPECT_FLOAT_EQ(m->buttonAt(Games)->x(), -2 * m->btnSpacingX - 20 + 2.5f * m->btnSpacingX);
    // Cell 10 is in row 10 / 4 = 2, counted from 0, so two spacings are taken off the top row's
    // height.
    EXPECT_FLOAT_EQ(m->buttonAt(Games)->y(), 1.5f * m->btnSpacingY - 14 - 2 * m->btnSpacingY);
    // Eleven buttons leave the twelfth place of the grid empty.
    EXPECT_EQ(m->buttonAt(11), nullptr);
    screenshot("main_menu");
}

TEST_F(MainMenuTest, CrateBadgeCapsAt999AndWidensAbove99) {
    boot(block(5));
    struct Case {
        int crates;
        const char* text;  // none: no badge
        float width;
    };
    for (const Case c :
         {Case{1234, "999", 25}, Case{99, "99", 16}, Case{100, "100", 25}, Case{0, nullptr, 0}}) {
        // Cleared for each case, otherwise the counts would add up from one to the next.
        RVCrates::Adopt({});
        if (c.crates) RVCrates::addCrate(1, c.crates);
        RVMainMenu m;
        if (!c.text) {
            EXPECT_EQ(m.badgeAt(Craft), nullptr) << c.crates;
            continue;
        }
        ASSERT_NE(m.badgeLabelAt(Craft), nullptr) << c.crates;
        EXPECT_EQ(m.badgeLabelAt(Craft)->text(), c.text);
        EXPECT_FLOAT_EQ(badgeWidth(m.badgeAt(Craft)), c.width) << c.crates;
        RVButton* b = m.buttonAt(Craft);
        // The badge is centred 2 units inside the button's upper right corner, and its text sits
        // half a unit to the left of that centre.
        EXPECT_FLOAT_EQ(m.badgeAt(Craft)->x(), b->x() + b->width() / 2 - 2);
        EXPECT_FLOAT_EQ(m.badgeAt(Craft)->y(), b->y() + b->height() / 2 - 2);
        EXPECT_FLOAT_EQ(m.badgeLabelAt(Craft)->x(), m.badgeAt(Craft)->x() - 0.5f);
    }
}

TEST_F(MainMenuTest, LostAndFoundBadgeCountsPartsAndSaysFull) {
    boot(block(5));
    struct Case {
        int parts;
        int bux;
        const char* text;
    };
    // Either cap alone is enough for "Full": ten parts without bux, or 2000 bux with one part.
    // Without any part there is no badge, even at the bux cap.
    for (const Case c :
         {Case{3, 0, "3"}, Case{10, 0, "Full"}, Case{1, 2000, "Full"}, Case{0, 2000, nullptr}}) {
        RVPlayer::lfParts.assign(size_t(c.parts), 1);
        RVPlayer::lfBux = c.bux;
        RVMainMenu m;
        if (!c.text) {
            EXPECT_EQ(m.badgeAt(Lost), nullptr);
            continue;
        }
        ASSERT_NE(m.badgeLabelAt(Lost), nullptr) << c.parts;
        EXPECT_EQ(m.badgeLabelAt(Lost)->text(), c.text);
        // "Full" needs the wide badge, while a single digit fits the narrow one.
        EXPECT_FLOAT_EQ(badgeWidth(m.badgeAt(Lost)), std::string(c.text) == "Full" ? 25 : 16);
    }
}

TEST_F(MainMenuTest, EventBadgeShowsCarsStillNeededUntilTheFirstGoal) {
    boot(block(5));
    RVEvents::MakeDeliveries(10);
    {
        RVMainMenu m;
        ASSERT_NE(m.badgeLabelAt(Event), nullptr);
        // The badge counts down: with 10 delivered it shows the goal less 10.
        EXPECT_EQ(m.badgeLabelAt(Event)->text(), std::to_string(RVEvents::EventGoal() - 10));
        // The event badge is the plain picture, not a sliced one.
        EXPECT_EQ(dynamic_cast<platform::NineSliceSprite*>(m.badgeAt(Event)), nullptr);
        EXPECT_FALSE(dimmed(m, Event));
    }
    // Together with the earlier 10 this passes the first goal, after which the badge goes but the
    // button stays bright.
    RVEvents::MakeDeliveries(RVEvents::EventGoal());
    drainDialogs();
    ASSERT_GE(RVEvents::GoalsHit(), 1);
    RVMainMenu reached;
    EXPECT_EQ(reached.badgeAt(Event), nullptr);
    EXPECT_FALSE(dimmed(reached, Event));
}

TEST_F(MainMenuTest, LevelOneDimsAndLocksNewRailroadCraftAndEvent) {
    boot(block(1));
    // With crates in stock, the missing badge on Craft can only be due to the level.
    RVCrates::addCrate(1, 5);
    RVMainMenu* m = openMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(dimmed(*m, NewRR));
    EXPECT_TRUE(dimmed(*m, Craft));
    EXPECT_TRUE(dimmed(*m, Event));
    EXPECT_EQ(m->badgeAt(Craft), nullptr);
    EXPECT_EQ(m->badgeAt(Event), nullptr);
    EXPECT_FALSE(dimmed(*m, Bank));

    // A tap on a locked cell does nothing at all: the same menu stays on top and no message
    // appears.
    for (int cell : {NewRR, Craft, Event}) {
        tap(*m->buttonAt(cell));
        EXPECT_EQ(top<RVMainMenu>(), m) << cell;
        EXPECT_EQ(dialog(), nullptr) << cell;
    }
    // A reached goal lifts the dimming, not the level lock.
    RVEvents::MakeDeliveries(RVEvents::EventGoal());
    drainDialogs();
    RVMainMenu* again = open(std::make_shared<RVMainMenu>());
    EXPECT_FALSE(dimmed(*again, Event));
    tap(*again->buttonAt(Event));
    EXPECT_EQ(top<RVMainMenu>(), again);
}

TEST_F(MainMenuTest, EachCellPushesItsScreenOverTheMenu) {
    boot(block(5));
    RVMainMenu* m = openMenu();
    ASSERT_NE(m, nullptr);
    struct Case {
        int cell;
        const std::type_info& type;
    };
    // Games is left out because it asks a question instead of pushing a screen.
    const Case cases[] = {{Options, typeid(RVOptionsMenu)}, {Licenses, typeid(RVLicenseMenu)},
                          {Stats, typeid(RVStatsMenu)},     {Event, typeid(RVEventMenu)},
                          {Lost, typeid(RVLostFound)},      {Craft, typeid(RVCraftMenu)},
                          {Bank, typeid(RVBankMenu)},       {Awards, typeid(RVAchievementsList)},
                          {Friends, typeid(RVFriendList)}};
    for (const Case& c : cases) {
        tap(*m->buttonAt(c.cell));
        ASSERT_EQ(menuCount(), 2u) << c.cell;
        // typeid of the object behind the pointer gives its actual class, so a screen merely
        // derived from the expected one would not pass.
        EXPECT_EQ(typeid(*RVMenuContainer::topMenu()), c.type) << c.cell;
        // The HUD close button closes both.
        game->gameHud->closeButton(nullptr);
        host->step(1);
        EXPECT_EQ(menuCount(), 0u);
        // Closing destroyed the old menu, so m has to be fetched again before the next tap.
        m = openMenu();
    }
}

TEST_F(MainMenuTest, CraftPointerAfterStep20OpensCraftEvenWithoutStep21sBanner) {
    boot(block(2, 20));
    // Step 21's banner from start-up taken down unused (as an older build left such saves).
    RVTutorial::FromBlock("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20");
    ASSERT_FALSE(RVTutorial::ItemComplete(RVTutorialStep::Step21));
    RVMainMenu* m = openMenu();

    // Step 20 done and 22 open: the Craft button is pointed at, and it must then open.
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step22);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, SpriteExtension::GlobalRect(*m->buttonAt(Craft)->sprite()));
    // Step 21 was still open before the menu came up, so opening it has to complete that step as
    // well as show step 22.
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step21));
    m->HandleMenuButton(m->buttonAt(Craft));
    EXPECT_NE(top<RVCraftMenu>(), nullptr);
}

TEST_F(MainMenuTest, NewRailroadPointerAfterStep30) {
    // The save stands at step 30. Opening the menu completes 31 on the way and puts the pointer
    // for 32 on the new railroad button.
    boot(block(2, 30));
    RVMainMenu* m = openMenu();
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step31));
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step32);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, SpriteExtension::GlobalRect(*m->buttonAt(NewRR)->sprite()));
}

TEST_F(MainMenuTest, BankTipAboveLevelThreeOnlyTheFirstTime) {
    boot(block(3));
    RVMainMenu low;
    EXPECT_EQ(dialog(), nullptr);
    // Level 3 brings no tip and level 4 does. The third menu shows that the tip is remembered
    // outside the menu, since each one here is a new object.
    game->playerData->_level = 4;
    RVMainMenu first;
    host->step(2);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"Continue"});
    drainDialogs();
    RVMainMenu second;
    host->step(2);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(MainMenuTest, MoreGamesOpensTheMakersPageOnYesOnly) {
    boot(block(5));
    // Set before the tap because the platform's name becomes part of the address that is opened.
    services.device.platform = "Android";
    RVMainMenu* m = openMenu();
    tap(*m->buttonAt(Games));
    ASSERT_EQ(dialogText(), "View More Games By Kestrelworks?");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"No", "Yes"}));
    // Button 0 is No, after which nothing may be opened; the question has to come up again on the
    // next tap.
    answer(0);
    EXPECT_TRUE(services.device.openedUrls.empty());
    tap(*m->buttonAt(Games));
    answer(1);
    ASSERT_EQ(services.device.openedUrls.size(), 1u);
    EXPECT_EQ(services.device.openedUrls[0], RVMainMenu::makerWebsite + "/moregames.php?platform=Android");
}

}  // namespace
