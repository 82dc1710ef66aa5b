/*
 * Exercises the friend list in both of its modes: plain, for inviting, adding, renaming and
 * deleting friends, and gifting, opened with a part that a tap on a friend sends off. The tests
 * answer the send request themselves through services.web, so they decide whether it succeeds and
 * whether the answer arrives before or after the screen has gone. The friends, the player's code
 * and the gift host are static, so the fixture sets them before each test.
 */
#include "BootedMenusWorld.h"
#include "core/model/RVFriend.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVFriendList.h"
#include "menus/RVPartsList.h"
#include "services/KWSync.h"
#include "services/RVGiftClient.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"

class FriendListTest : public BootedMenusWorld {
protected:
    FriendListTest() {
        RVPlayer::friends.clear();
        RVPlayer::setGiftID(std::string("KQ7"));
        // A configured gift service, so that a gift waits for its (scripted) answer.
        RVGiftClient::_giftHost = "https://gifts.example.test/";
    }
    // The friends and the gift host outlive the fixture, so they are cleared here to keep them out
    // of the next test.
    ~FriendListTest() override {
        RVPlayer::friends.clear();
        RVGiftClient::_giftHost.clear();
    }
    // Reads the first label of the row, or an empty text if the row has none.
    static std::string rowText(const RVFriendList& m, int i) {
        auto t = labels(*m._list->itemAtIndex(i));
        return t.empty() ? "" : t.front();
    }
    // Waits ten steps so that the dialog can take input, types, and lets the text arrive before
    // pressing the button numbered idx.
    void typeAndAnswer(const std::string& text, int idx) {
        step(10);
        host->type(text);
        step(2);
        answer(idx);
    }
    // Row 1 is "+ Add Friend". The code is asked for first, and the name only if the code was
    // accepted. After a refusal the message is left open for the caller to read and answer.
    void addFriend(RVFriendList& m, const std::string& code, const std::string& name) {
        m.itemClicked(m._list->itemAtIndex(1), {0, 0});
        step(3);
        typeAndAnswer(code, 1);
        if (dialogText() == "Enter the players name:") typeAndAnswer(name, 1);
    }
    // 10 bux, two parts of engine 1 and the friend BOB; the friend list open over the craft screen's Parts
    // tab to gift one of them.
    std::shared_ptr<RVCraftMenu> craftUnder;
    std::shared_ptr<RVFriendList> openGifting() {
        RVPlayer::friends = {{"BOB", "C3"}};
        RVParts::Adopt({});
        RVParts::addParts(1, 2);
        RVPlayer::setBux(10);
        // The fixture keeps the menu alive after it is closed. A later craft screen therefore
        // cannot get the same address, and comparing pointers tells the two apart.
        craftUnder = push<RVCraftMenu>(RVCraftMenuParams{RVCraftMenuItem::Parts});
        return push<RVFriendList>(RVFriendListParams{RVParts::parts().front()});
    }
    // Rows 0 and 1 are the code and "+ Add Friend", so the first friend, here the only one, is row
    // 2.
    void giftToBob(RVFriendList& m) {
        m.itemClicked(m._list->itemAtIndex(2), {0, 0});
        step(3);
    }
    // The service's answer to the part on its way.
    void answerSend(bool sent) {
        // Only the send request is answered; other requests stay pending.
        for (const auto& r : services.web.pending())
            if (r->url.find("/gift/send_gift/") != std::string::npos) {
                if (sent)
                    services.web.complete(r, 200, R"({"response":"ok"})");
                else
                    services.web.fail(r, "connection reset");
            }
        step(1);
    }
    // Looks at the row's direct children and returns the first button, or null if there is none.
    static RVButton* editButton(const RVListItem& row) {
        for (const auto& c : row.children())
            if (auto* b = dynamic_cast<RVButton*>(c.get())) return b;
        return nullptr;
    }
};

TEST_F(FriendListTest, FixedRowsThenFriendsByName) {
    // Two fixed rows and four friends make six. The friends are stored out of order, and the two
    // called ANN show that a repeated name keeps both rows, told apart by their codes.
    RVPlayer::friends = {{"ZED", "C1"}, {"ANN", "C2"}, {"BOB", "C3"}, {"ANN", "C4"}};
    auto m = push<RVFriendList>();
    ASSERT_EQ(m->_list->itemCount(), 6);
    EXPECT_EQ(rowText(*m, 0), "Your Friend Code: KQ7");
    EXPECT_EQ(rowText(*m, 1), "+ Add Friend");
    EXPECT_EQ(rowText(*m, 2), "ANN - (C2)");
    EXPECT_EQ(rowText(*m, 3), "ANN - (C4)");
    EXPECT_EQ(rowText(*m, 4), "BOB - (C3)");
    EXPECT_EQ(rowText(*m, 5), "ZED - (C1)");
    EXPECT_EQ(m->_list->paddingBottom, hud().bottomHeight + 20);

    m->itemClicked(m->_list->itemAtIndex(0), {0, 0});
    step(3);
    ASSERT_FALSE(services.device.shares.empty());
    EXPECT_EQ(services.device.shares.back().first,
              "Add me on Railvane by tapping this link! " + KWSync::_host + "/af/qz/KQ7");
    // Outside gifting mode a friend row does nothing.
    m->itemClicked(m->_list->itemAtIndex(2), {0, 0});
    step(3);
    EXPECT_EQ(dialogText(), "<none>");
}

// A reload (after adding, renaming or deleting) keeps the rows under the title bar, and one title.
TEST_F(FriendListTest, ReloadKeepsTheTitleBarOnTop) {
    RVPlayer::friends = {{"ANN", "C2"}};
    auto m = push<RVFriendList>();
    m->_list->setY(12);
    RVPlayer::friends.push_back({"BOB", "C3"});
    // The new friend is put straight into the player's data, so it is the reload that has to bring
    // up the fourth row.
    m->Reload();
    step(1);
    EXPECT_EQ(m->_list->itemCount(), 4);
    // A child with a lower index is drawn earlier and so lies further back: rows, then bar, then
    // title.
    EXPECT_LT(m->childIndex(m->_list.get()), m->childIndex(m->_titleBar.get()))
        << "the rows lie in front of the bar";
    EXPECT_LT(m->childIndex(m->_titleBar.get()), m->childIndex(m->_title.get()));
    // A reload that added the title again without taking the old one away would look right on
    // screen, so the labels are counted.
    int titles = 0;
    for (const auto& c : m->children())
        if (auto* l = dynamic_cast<platform::Label*>(c.get()); l && l->text() == "Friends") ++titles;
    EXPECT_EQ(titles, 1);
}

TEST_F(FriendListTest, AddingChecksTheCodeThenTheName) {
    auto m = push<RVFriendList>();
    // The typed text is tidied before it is stored: letters become capitals, the space goes, and
    // the letter O becomes a zero, so "xyz o7" is kept as XYZ07.
    addFriend(*m, "xyz o7", "anna");
    ASSERT_EQ(RVPlayer::friends.size(), 1u);
    EXPECT_EQ(RVPlayer::friends[0].code, "XYZ07");
    EXPECT_EQ(RVPlayer::friends[0].name, "ANNA");
    EXPECT_EQ(rowText(*m, 2), "ANNA - (XYZ07)");

    // The first three are refused at the code, so their names are never typed. The last has a
    // usable code and fails only at the empty name.
    struct Case {
        std::string code, name, message;
    } cases[] = {{"1", "x", "Please enter a valid friend code."},
                 {"aeiu", "x", "Please enter a valid friend code."},
                 {"XYZ07", "other", "You have already added this friend."},
                 {"B2", "", "Please enter a valid name."}};
    for (const Case& c : cases) {
        addFriend(*m, c.code, c.name);
        EXPECT_EQ(dialogText(), c.message) << c.code;
        answer(0);
    }
    EXPECT_EQ(RVPlayer::friends.size(), 1u);
    // A typed name takes printable ASCII only, as the train's name does.
    addFriend(*m, "K9", "A\xc3\xab\t\r\v\fB C");
    // The two bytes of the accented letter and the four control characters are dropped while the
    // plain space stays, which leaves "AB C".
    ASSERT_EQ(RVPlayer::friends.size(), 2u);
    EXPECT_EQ(RVPlayer::friends[1].name, "AB C");
}

TEST_F(FriendListTest, RenameAndDelete) {
    RVPlayer::friends = {{"BOB", "C3"}};
    auto m = push<RVFriendList>();
    RVButton* edit = editButton(*m->_list->itemAtIndex(2));
    ASSERT_NE(edit, nullptr);
    edit->simulateTap();
    step(10);
    EXPECT_EQ(dialogText(), "Edit Friend: C3");
    RVDialog* dlg = RVDialogQueue::currentDialog();
    RVButton* save = nullptr;
    // The dialog has several buttons, so Save is found by its caption.
    for (const auto& c : dlg->children())
        if (auto* b = dynamic_cast<RVButton*>(c.get()); b && b->label() && b->label()->text() == "Save")
            save = b;
    ASSERT_NE(save, nullptr);
    save->simulateTap();  // empty name: stays open
    step(3);
    EXPECT_EQ(RVDialogQueue::currentDialog(), dlg);
    host->type("robert");
    step(2);
    save->simulateTap();
    step(12);
    EXPECT_EQ(RVPlayer::friends[0].name, "ROBERT");
    EXPECT_EQ(rowText(*m, 2), "ROBERT - (C3)");

    // The list has been refreshed by the rename, so the button is looked up again instead of
    // reusing the earlier pointer.
    editButton(*m->_list->itemAtIndex(2))->simulateTap();
    step(10);
    // Button 1 deletes the friend at once, leaving only the two fixed rows.
    answer(1);
    EXPECT_TRUE(RVPlayer::friends.empty());
    EXPECT_EQ(m->_list->itemCount(), 2);
}

TEST_F(FriendListTest, GiftingSendsChargesAndReturnsToParts) {
    auto m = openGifting();
    // Points at the same part the game holds, so its count can be read directly after each
    // attempt.
    auto part = RVParts::parts().front();
    giftToBob(*m);
    EXPECT_EQ(dialogText(), "Sending...");
    // The failure comes first: it must take neither bux nor part and must leave the list usable,
    // since the same gift is then sent again.
    answerSend(false);
    step(12);
    EXPECT_EQ(dialogText(), "There was an error sending your part. Please try again later.");
    answer(0);
    EXPECT_EQ(RVPlayer::bux(), 10);
    EXPECT_EQ(part->count, 2);

    giftToBob(*m);
    answerSend(true);
    step(12);
    EXPECT_EQ(dialogText(), "Your part has been sent!");
    // A gift costs as much as crafting with that engine's parts, and it is charged only once the
    // service has accepted it.
    EXPECT_EQ(RVPlayer::bux(), 10 - RVParts::craftCostForEngineID(1));
    EXPECT_EQ(part->count, 1);
    answer(0);
    auto* top = dynamic_cast<RVCraftMenu*>(RVMenuContainer::topMenu());
    ASSERT_NE(top, nullptr);
    // The player lands on a newly made craft screen on the Parts tab. The old one and the friend
    // list are both gone, hence a single menu.
    EXPECT_NE(top, craftUnder.get());
    EXPECT_EQ(top->_currentSub, RVCraftMenuItem::Parts);
    EXPECT_EQ(menus().children().size(), 1u);
}

TEST_F(FriendListTest, APartAnsweredAfterTheListHasGoneIsStillCharged) {
    auto m = openGifting();
    giftToBob(*m);
    ASSERT_EQ(dialogText(), "Sending...");
    // The test's own reference would keep the list alive after the menus are dismissed, and the
    // late answer would then still find it.
    m.reset();
    menus().dismissAllMenus();
    step(12);
    ASSERT_TRUE(menus().children().empty());
    // The friend gets the part: the player pays for it, whatever screen is up.
    answerSend(true);
    EXPECT_EQ(RVPlayer::bux(), 10 - RVParts::craftCostForEngineID(1));
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 1);
    // A failed send takes nothing.
    m = push<RVFriendList>(RVFriendListParams{RVParts::parts().front()});
    giftToBob(*m);
    m.reset();
    menus().dismissAllMenus();
    // The figures below are the same as after the first gift, so the failed second one cost
    // nothing.
    answerSend(false);
    EXPECT_EQ(RVPlayer::bux(), 10 - RVParts::craftCostForEngineID(1));
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 1);
}

TEST_F(FriendListTest, SendingGoesWithTheScreenWhenACloudSaveReplacesTheGame) {
    auto m = openGifting();
    giftToBob(*m);
    ASSERT_EQ(dialogText(), "Sending...");
    m.reset();

    // The adopted save closes every menu while the part is still on its way.
    ASSERT_TRUE(game->ReloadGameData(RVPlayer::ToBlockStr()));
    step(12);
    EXPECT_TRUE(menus().children().empty());
    EXPECT_EQ(RVDialogQueue::currentDialog(), nullptr);
    // Checks the queue as well as the screen, because a dialog that was only put back to wait
    // would come up later.
    EXPECT_EQ(RVDialogQueue::waitingCount(), 0u);
    // The late answer finds nobody waiting for it; the game now played pays for the part.
    answerSend(true);
    step(12);
    EXPECT_EQ(RVDialogQueue::currentDialog(), nullptr);
    // The save was written while both parts were still held; the late answer takes one of them,
    // leaving one.
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 1);
}

// Without a code there is nothing to invite with; the row says whether the code is on its way or comes only
// with the online services, which are off.
TEST_F(FriendListTest, NoInviteBeforeThePlayerHasAFriendCode) {
    struct Case {
        std::string giftHost, row, told;
    } cases[] = {
        {"https://gifts.example/",
         "Your Friend Code: ", "Your friend code is not ready yet. Please try again later."},
        {"", "Your Friend Code comes with the online services",
         "Your friend code comes with the online services, which are off."},
    };
    const std::string host = RVGiftClient::_giftHost;
    for (const Case& c : cases) {
        RVGiftClient::_giftHost = c.giftHost;
        // A missing code can be unset or an empty text, and both must act alike. With the two
        // hosts that makes four rounds.
        for (const std::optional<std::string>& none :
             {std::optional<std::string>(), std::optional<std::string>("")}) {
            RVPlayer::setGiftID(none);
            auto m = push<RVFriendList>();
            EXPECT_EQ(rowText(*m, 0), c.row);
            m->itemClicked(m->_list->itemAtIndex(0), {0, 0});
            step(3);
            EXPECT_TRUE(services.device.shares.empty());
            EXPECT_EQ(dialogText(), c.told);
            answer(0);
            menus().dismissAllMenus();
            step(2);
        }
    }
    // With the host and code back, the invitation works. Exactly one share in total also shows
    // that none of the four refused rounds sent anything.
    RVGiftClient::_giftHost = host;
    RVPlayer::setGiftID(std::string("KQ7"));
    auto m = push<RVFriendList>();
    m->itemClicked(m->_list->itemAtIndex(0), {0, 0});
    step(3);
    ASSERT_EQ(services.device.shares.size(), 1u);
    EXPECT_EQ(services.device.shares.back().first,
              "Add me on Railvane by tapping this link! " + KWSync::_host + "/af/qz/KQ7");
}

TEST_F(FriendListTest, Screenshot) {
    RVPlayer::friends = {{"ZED", "C1"}, {"ANN", "C2"}};
    push<RVFriendList>();
    EXPECT_TRUE(saveShot("friends"));
}
