/*
 * Tests the parts page of the craft menu, where collected parts become an engine or a fuel car, or
 * are gifted to a friend. Tests empty the parts stock with Adopt({}), add their own parts and then
 * open the page, because its rows are built from the stock. A tap on a row asks for the kind of
 * item and then for confirmation, and the parts are spent at the confirmation. The results are
 * read from the stock, the yard, the dialogs and the page itself.
 */
#include "BootedMenusWorld.h"
#include "core/KWAchievement.h"
#include "core/model/RVYard.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVFriendList.h"
#include "menus/RVPartsList.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"

class PartsListTest : public BootedMenusWorld {
protected:
    // Shared ownership keeps the menu, and the page inside it, alive for the whole test.
    std::shared_ptr<RVCraftMenu> craft;
    RVPartsList& open() {
        craft = push<RVCraftMenu>(RVCraftMenuParams{RVCraftMenuItem::Parts});
        return page();
    }
    // Looks the page up in the craft menu at each call. The Parts tab has to be the one showing,
    // as the result of the cast is dereferenced unchecked.
    RVPartsList& page() {
        return *dynamic_cast<RVPartsList*>(craft->_subContainer->children().front().get());
    }
    // Keeps the order of the row's children: craft when there are enough parts, then info, then
    // gift.
    static std::vector<RVButton*> buttons(const RVListItem& row) {
        std::vector<RVButton*> out;
        for (const auto& c : row.children())
            if (auto* b = dynamic_cast<RVButton*>(c.get())) out.push_back(b);
        return out;
    }
    // Found by its "Parts: " prefix; a row without such a label gives null.
    static const platform::Label* countLabel(const RVListItem& row) {
        for (const auto& c : row.children())
            if (auto* l = dynamic_cast<const platform::Label*>(c.get());
                l && l->text().rfind("Parts: ", 0) == 0)
                return l;
        return nullptr;
    }
    // Chooses Engine (1) or Fuel car (0) for the first row, then confirms.
    void craftFirst(int choice) {
        // The frames let the first dialog come up before it is answered.
        page().itemClicked(page()._list->itemAtIndex(0));
        step(3);
        answer(choice);
        answer(1);
    }
};

TEST_F(PartsListTest, RowsShowCountAgainstCostAndCraftOnlyWhenEnough) {
    RVParts::Adopt({});
    RVParts::addParts(1, 4);
    RVParts::addParts(2, 1);
    // An id without an engine still gets a row, shown as UNKNOWN PART, while the zero count below
    // gets none. Four additions therefore make three rows.
    RVParts::addParts(999, 2);
    RVParts::addParts(3, 0);
    EXPECT_EQ(RVParts::craftCostForEngineID(1), 4);
    RVPartsList& p = open();
    ASSERT_EQ(p._list->itemCount(), 3);
    const RVListItem& ready = *p._list->itemAtIndex(0);
    EXPECT_EQ(countLabel(ready)->text(), "Parts: 4 / 4");
    // Pure green marks a row with enough parts.
    EXPECT_EQ(countLabel(ready)->color().g, 1.0f);
    EXPECT_EQ(countLabel(ready)->color().r, 0.0f);
    EXPECT_EQ(buttons(ready).size(), 3u);  // craft, info, gift
    const RVListItem& short1 = *p._list->itemAtIndex(1);
    EXPECT_EQ(countLabel(short1)->text(), "Parts: 1 / " + std::to_string(RVParts::craftCostForEngineID(2)));
    // With 1 part the craft button is missing, which leaves info and gift.
    EXPECT_EQ(buttons(short1).size(), 2u);
    EXPECT_EQ(labels(*p._list->itemAtIndex(2)), (std::vector<std::string>{"UNKNOWN PART"}));
    EXPECT_EQ(p._emptyLbl, nullptr);
}

TEST_F(PartsListTest, CraftingAnEngineMovesItToTheYard) {
    RVParts::Adopt({});
    RVParts::addParts(1, 4);
    open();
    // Forgets earlier sounds, so the crafting effect found at the end comes from this craft.
    services.audio.clear();
    page().itemClicked(page()._list->itemAtIndex(0));
    step(3);
    EXPECT_EQ(dialogText(), " \n\n\n\n\nWould you like to craft a new Cherry Steamer\nFuel Car or Engine?");
    answer(1);
    EXPECT_EQ(dialogText(),
              " \n\n\n\n\nCraft a new Cherry Steamer Engine and place in your yard for 4 parts?");
    answer(1);
    // The 4 parts held equal the cost, so none are left and the row disappears.
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 0);
    ASSERT_NE(RVYard::getYardInfo(1, RVYardType::engine), nullptr);
    EXPECT_EQ(RVYard::getYardInfo(1, RVYardType::engine)->count, 1);
    EXPECT_EQ(page()._list->itemCount(), 0);
    EXPECT_EQ(page()._emptyLbl, nullptr);  // only a page built without rows says so
    EXPECT_EQ(craft->_yardBtn->label()->text(), "Yard (1)");
    const auto& fx = services.audio.effects();
    EXPECT_NE(std::find(fx.begin(), fx.end(), "Audio/crafting"), fx.end());
}

TEST_F(PartsListTest, FuelCarAndRefusals) {
    RVParts::Adopt({});
    RVParts::addParts(1, 8);
    open();
    craftFirst(0);
    // Of 8 parts the fuel car takes 4, which leaves exactly enough for one engine.
    EXPECT_EQ(RVYard::getYardInfo(1, RVYardType::fuel)->count, 1);
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 4);

    // Two confirmations for the last four parts: the second finds too few.
    page().askCraft(RVEngineInfo(1, "E"), RVCraftMode::NewEngine);
    // Both questions are queued while 4 parts are there. The count is checked again on confirming,
    // so the second is refused and the stock stops at 0 instead of falling to -4.
    page().askCraft(RVEngineInfo(1, "E"), RVCraftMode::NewEngine);
    step(3);
    answer(1);
    answer(1);
    EXPECT_EQ(dialogText(), "You do not have the 4 parts required");
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 0);
    EXPECT_EQ(RVYard::getYardInfo(1, RVYardType::engine)->count, 1);
}

TEST_F(PartsListTest, EmptyPageSaysHowToGetParts) {
    RVParts::Adopt({});
    EXPECT_NE(open()._emptyLbl, nullptr);
}

TEST_F(PartsListTest, OneCraftCanCompleteTwoSetsInOrder) {
    KWAchievement::Adopt({});
    // Engine 4 is the one missing from both sets, so a single craft completes them together. The
    // second award waits in the queue until the first is dismissed.
    for (int id : {3, 5, 6, 7, 8}) RVYard::addItem(id, RVYardType::engine, 1);
    RVParts::Adopt({});
    RVParts::addParts(4, RVParts::craftCostForEngineID(4));
    open();
    craftFirst(1);
    EXPECT_EQ(
        dialogText(),
        "\n\nCongratulations! You've earned the \"Steamer Set\" award and earned 20 bux and a special crate!");
    answer(0);
    EXPECT_EQ(
        dialogText(),
        "\n\nCongratulations! You've earned the \"Express Set\" award and earned 20 bux and a special crate!");
    EXPECT_TRUE(KWAchievement::IsComplete(RVAchievementType::ExpressSet));
}

TEST_F(PartsListTest, InfoAndGift) {
    RVParts::Adopt({});
    RVParts::addParts(1, 2);
    RVPartsList& p = open();
    auto btns = buttons(*p._list->itemAtIndex(0));
    // 2 parts are below the cost of 4, so there is no craft button and info comes first.
    ASSERT_EQ(btns.size(), 2u);  // info, gift
    RVButton* info = btns[0];
    RVButton* gift = btns[1];
    // While a banner shows, neither reacts.
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step40, platform::Rect{0, 0, 1, 1}));
    info->SignalPress.raise(info);
    gift->SignalPress.raise(gift);
    step(3);
    EXPECT_EQ(dialogText(), "<none>");
    // Removes the banner, after which the same presses take effect.
    RVTutorial::_currentTutorial.reset();

    info->SignalPress.raise(info);
    step(3);
    EXPECT_EQ(dialogText().rfind("Cherry Steamer\n\nSpeed: 50 MPH\nBase Capacity: 5 cars\nBase Fuel: 400", 0),
              0u);
    answer(0);

    // Gifting needs the player's own friend code, and this is checked before a price is named.
    RVPlayer::setGiftID(std::nullopt);
    gift->SignalPress.raise(gift);
    step(3);
    EXPECT_EQ(dialogText(), "You have not been assigned a friend code yet. Please try again later.");
    answer(0);

    RVPlayer::setGiftID(std::string("ABC123"));
    // One bux below the price of 4. The question still appears, and the refusal comes after the
    // confirmation.
    RVPlayer::setBux(3);
    gift->SignalPress.raise(gift);
    step(3);
    EXPECT_EQ(dialogText(), "Gift one Cherry Steamer part to a friend at a cost of 4 bux?");
    answer(1);
    EXPECT_EQ(dialogText(), "You do not have enough bux to gift this part.");
    answer(0);

    RVPlayer::isVip = true;
    gift->SignalPress.raise(gift);
    step(3);
    EXPECT_EQ(dialogText(), "Gift one Cherry Steamer part to a friend at a cost of 0 bux?");
    answer(1);  // a VIP may gift with too few bux
    auto* friends = dynamic_cast<RVFriendList*>(RVMenuContainer::topMenu());
    ASSERT_NE(friends, nullptr);
    // The friend list opens knowing which part is being given.
    EXPECT_EQ(friends->_giftingPart->engineId, 1);
    // The flag is static and would carry over into later tests.
    RVPlayer::isVip = false;
}

TEST_F(PartsListTest, Screenshot) {
    RVParts::Adopt({});
    // Engine 1 has more than its cost of 4, so the picture includes a row that can be crafted.
    RVParts::addParts(1, 5);
    RVParts::addParts(5, 2);
    open();
    EXPECT_TRUE(saveShot("parts"));
}
