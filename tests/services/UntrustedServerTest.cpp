// The service clients against servers that are absent, slow, repetitive or wrong, on the scripted web.
#include <climits>

#include "ServicesWorld.h"
#include "core/model/RVFriend.h"
#include "menus/RVOptionsMenu.h"

namespace {

class UntrustedServer : public ServicesWorld {
protected:
    RVGiftClient* gifts = nullptr;
    std::vector<bool> sent;

    void SetUp() override {
        gifts = RVGiftClient::Attach();
        ASSERT_NE(gifts, nullptr);
        RVGiftClient::SignalGiftSent.connect([this](bool ok) { sent.push_back(ok); });
    }

    // ---- the gift service
    static std::string gift(const std::string& type, const std::string& str, const std::string& q,
                            const std::string& fromId = "Q9", bool good = true) {
        return signedGift(fromId, "Zed", type, str, q, good);
    }
    std::string pollPrefix() const { return std::string(GiftHost) + "gift/get_gifts/"; }
    size_t polls() const {
        size_t n = 0;
        for (const auto& u : urls()) n += u.rfind(pollPrefix(), 0) == 0;
        return n;
    }

    // ---- the item exchange: entries signed for the salt of the request that fetched them
    struct Item {
        std::string id, str;
        bool good = true;
    };
    static std::string itemEntry(const Item& item, const std::string& salt) {
        return signedItem(item.id, item.str, salt, item.good);
    }
    // Answers every fetch with these items, signed for the fetch's salt.
    void serveItems(const std::vector<Item>& items) {
        services.web.respond(std::string(Host) + "/get_items/", [items](platform::WebRequest& r) {
            const std::string salt = segments(r.url, std::string(Host) + "/get_items/").at(2);
            std::string list;
            for (const auto& i : items) list += (list.empty() ? "" : ",") + itemEntry(i, salt);
            r.status = 200;
            r.body = R"({"success":"Found","gifts":[)" + list + "]}";
        });
    }
    // The game's side as start-up starts it; its first fetch comes back at once.
    void startItems() {
        KWSyncItems::Init();
        RVSyncItems::Init();
        frames(2);
    }
    void fetchItems() {
        KWSyncItems::instance->_lastCheck = platform::DateTime::Now();
        KWSyncItems::getSyncItems();
        frames(2);
    }
    size_t itemFetches() const {
        size_t n = 0;
        for (const auto& u : urls()) n += u.rfind(std::string(Host) + "/get_items/", 0) == 0;
        return n;
    }
};

// ---- a service without a host

TEST_F(UntrustedServer, AServiceWithoutAHostSendsNothing) {
    KWSync::_host.clear();
    RVGiftClient::_giftHost.clear();
    std::vector<bool> answers;
    // No identity yet: neither id request may go out.
    KWSync::getPlayerIDIfNeeded();
    gifts->checkForGiftIfNeeded();
    giveIdentity();
    RVPlayer::setGiftID(std::string("AB12"));
    KWSync::getSaveIfNeeded();
    KWSyncItems::getSyncItems();
    gifts->checkForGift();
    gifts->sendPart("CD34", 7);
    KWSync::getUpdatePlayerDetails([&](bool ok) { answers.push_back(ok); });
    RVPlayer::playerRegistered = false;
    KWSync::registerEmail("a@b.c", [&](bool ok, bool) { answers.push_back(ok); });
    KWSync::registerCode("123456", [&](bool ok, auto&&...) { answers.push_back(ok); });
    frames(3);
    EXPECT_TRUE(urls().empty()) << urls().front();
    // Whoever waits hears at once that nothing was done.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(sent, std::vector<bool>{false});
    EXPECT_FALSE(KWSync::instance->running());
}

// ---- gifts: no endless polling, no gift twice

TEST_F(UntrustedServer, AGiftServedAgainAndAgainIsGrantedOnceAndPollingBacksOff) {
    RVPlayer::setGiftID(std::string("AB12"));
    services.web.reply(pollPrefix(), 200, giftList({gift("coins", "25", "1")}));
    gifts->checkForGift();
    frames(600);
    EXPECT_EQ(RVPlayer::coins(), 125);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Q9 has sent you 25 Coins."});
    // The repeat found nothing new, so polling waits for the gate.
    EXPECT_EQ(polls(), 2u);
    // A later poll and a restart from the save still know the gift.
    services.clock.advanceWallClock(600);
    gifts->checkForGiftIfNeeded();
    frames(5);
    EXPECT_EQ(polls(), 3u);
    restartFromStore();
    services.clock.advanceWallClock(600);
    gifts->checkForGiftIfNeeded();
    frames(5);
    EXPECT_EQ(polls(), 4u);
    EXPECT_EQ(RVPlayer::coins(), 125);
}

TEST_F(UntrustedServer, BadSignaturesAndAListServedAgainStopThePolling) {
    RVPlayer::setGiftID(std::string("AB12"));
    services.web.reply(
        pollPrefix(), 200,
        giftList({gift("bux", "5", "1", "Q1", false), gift("bux", "7", "1"), gift("bux", "7", "1")}));
    gifts->checkForGift();
    frames(300);
    EXPECT_EQ(RVPlayer::bux(), 64);
    EXPECT_EQ(polls(), 2u);
    services.web.clearRules();
    services.web.reply(pollPrefix(), 200, giftList({gift("bux", "5", "1", "Q1", false)}));
    services.clock.advanceWallClock(600);
    gifts->checkForGiftIfNeeded();
    frames(300);
    EXPECT_EQ(polls(), 3u);
    EXPECT_EQ(RVPlayer::bux(), 64);
}

TEST_F(UntrustedServer, AGiftTheServiceDroppedAndSendsAgainIsANewGift) {
    // The same part sent twice by the same friend: once the service has stopped listing the first,
    // an equal entry is the second gift.
    RVPlayer::setGiftID(std::string("AB12"));
    services.web.replyOnce(pollPrefix(), 200, giftList({gift("part", "2", "1")}));
    services.web.replyOnce(pollPrefix(), 200, giftList({}));
    gifts->checkForGift();
    frames(5);
    services.web.replyOnce(pollPrefix(), 200, giftList({gift("part", "2", "1")}));
    services.web.replyOnce(pollPrefix(), 200, giftList({}));
    services.clock.advanceWallClock(600);
    gifts->checkForGiftIfNeeded();
    frames(5);
    EXPECT_EQ(RVParts::partsForEngineID(2).count, 2);
    EXPECT_EQ(polls(), 4u);
}

// ---- the item exchange: a new salt after every reply, each gift_id once

TEST_F(UntrustedServer, AReplyThatStopsAtABadItemCannotBeReplayed) {
    giveIdentity();
    KWSyncItems::Init();
    // One fixed reply, signed for the salt of the first fetch, served to every later fetch too.
    const std::string salt = KWSyncItems::instance->_salt;
    services.web.reply(std::string(Host) + "/get_items/", 200,
                       R"({"success":"Found","gifts":[)" + itemEntry({"g1", "bux:5"}, salt) + "," +
                           itemEntry({"g2", "coins:99999999999"}, salt) + "]}");
    startItems();
    for (int i = 0; i < 3; ++i) fetchItems();
    EXPECT_EQ(itemFetches(), 4u);
    EXPECT_EQ(RVPlayer::bux(), 55);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Kestrelworks has sent you 5 bux."});
    EXPECT_NE(KWSyncItems::instance->_salt, salt);
}

TEST_F(UntrustedServer, EachItemIdIsGrantedOnceAcrossRepliesAndRestarts) {
    giveIdentity();
    serveItems({{"g1", "bux:5"}, {"g1", "bux:5"}, {"g2", "coins:10"}});
    startItems();
    fetchItems();
    EXPECT_EQ(RVPlayer::bux(), 55);
    EXPECT_EQ(RVPlayer::coins(), 110);
    restartFromStore();
    fetchItems();
    EXPECT_EQ(RVPlayer::bux(), 55);
    EXPECT_EQ(RVPlayer::coins(), 110);
    EXPECT_EQ(dialogs().size(), 2u);
}

// ---- amounts

TEST_F(UntrustedServer, ZeroAndNegativeAmountsAreRefused) {
    giveIdentity();
    RVPlayer::setGiftID(std::string("AB12"));
    serveItems(
        {{"i1", "crate:-5"}, {"i2", "coins:0"}, {"i3", "bux:-1"}, {"i4", "scrate:-2"}, {"i5", "coins:-100"}});
    startItems();
    services.web.reply(pollPrefix(), 200,
                       giftList({gift("part", "2", "-3"), gift("engine", "2", "0"), gift("crate", "-4", "1"),
                                 gift("coins", "-9", "1"), gift("fuel", "1", "-1")}));
    gifts->checkForGift();
    frames(5);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(RVCrates::crateCount(), 0);
    EXPECT_EQ(RVCrates::specialCrateCount(), 0);
    EXPECT_EQ(RVPlayer::coins(), 100);
    EXPECT_EQ(RVPlayer::bux(), 50);
    EXPECT_EQ(RVParts::partsForEngineID(2).count, 0);
    EXPECT_FALSE(RVYard::getYardInfo(2, RVYardType::engine));
    EXPECT_FALSE(RVYard::getYardInfo(1, RVYardType::fuel));
}

TEST_F(UntrustedServer, GrantedSumsStopAtTheCountersLimit) {
    RVPlayer::setGiftID(std::string("AB12"));
    const std::string max = std::to_string(INT32_MAX);
    services.web.reply(
        pollPrefix(), 200,
        giftList({gift("part", "2", max, "A"), gift("part", "2", max, "B"), gift("crate", max, "1", "C"),
                  gift("crate", max, "1", "D"), gift("scrate", max, "1", "E"), gift("scrate", max, "1", "F"),
                  gift("coins", max, "1", "G"), gift("bux", max, "1", "H"), gift("engine", "2", max, "I"),
                  gift("engine", "2", max, "J")}));
    // A player at the top: experience has no further level to reach.
    game->playerData->_level = INT32_MAX;
    game->playerData->_xp = INT64_MAX - 3;
    gifts->checkForGift();
    frames(3);
    EXPECT_EQ(RVParts::partsForEngineID(2).count, INT32_MAX);
    EXPECT_EQ(RVCrates::crateCount(), INT32_MAX);
    EXPECT_EQ(RVCrates::specialCrateCount(), INT32_MAX);
    EXPECT_EQ(RVPlayer::coins(), INT32_MAX);
    EXPECT_EQ(RVPlayer::bux(), INT32_MAX);
    ASSERT_TRUE(RVYard::getYardInfo(2, RVYardType::engine));
    EXPECT_EQ(RVYard::getYardInfo(2, RVYardType::engine)->count, INT32_MAX);
    EXPECT_EQ(RVPlayer::xp(), INT64_MAX);
}

// ---- time limits

TEST_F(UntrustedServer, EveryRequestEndsWithinItsTimeLimit) {
    // Nothing here is ever answered.
    giveIdentity();
    RVPlayer::setGiftID(std::string("AB12"));
    std::vector<bool> details;
    KWSync::getSaveIfNeeded();
    KWSyncItems::getSyncItems();
    gifts->checkForGift();
    gifts->sendPart("CD34", 7);
    frames(2);
    EXPECT_TRUE(KWSync::instance->running());
    services.clock.advance(16);
    frames(2);
    EXPECT_FALSE(KWSync::instance->running());
    EXPECT_EQ(sent, std::vector<bool>{false});
    // Free again: the details request goes out, and it too ends.
    KWSync::getUpdatePlayerDetails([&](bool ok) { details.push_back(ok); });
    frames(2);
    EXPECT_TRUE(details.empty());
    services.clock.advance(16);
    frames(2);
    EXPECT_EQ(details, std::vector<bool>{false});
    for (const auto& r : services.web.requests()) EXPECT_TRUE(r->isDone()) << r->url;
    // A version check that hands over to a pull: the pull has its own limit.
    services.web.replyOnce(std::string(Host) + "/sync/current_version/", 200,
                           R"({"success":"Found","id":5,"h":")" +
                               md5("p42" + KWSync::instance->salt() + "5" + "ps9" + ServiceSalt) + "\"}");
    KWSync::getSaveIfNeeded();
    frames(3);
    ASSERT_EQ(urls().back().rfind(std::string(Host) + "/sync/pull/", 0), 0u);
    EXPECT_TRUE(KWSync::instance->running());
    services.clock.advance(16);
    frames(2);
    EXPECT_FALSE(KWSync::instance->running());
}

TEST_F(UntrustedServer, TheRegistrationBudgetIsWallClockTimeAndItsEndIsAnUnknownResult) {
    giveIdentity("p42", "ps9", false);
    KWSync::registerCode("123456", &RVOptionsMenu::StaticHandleCodeResponse);
    // Eleven seconds pass between two frames (the game was away): the budget is spent.
    frames(1);
    services.clock.advance(11);
    frames(1);
    EXPECT_FALSE(KWSync::instance->running());
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0], RVOptionsMenu::CodeUnknownText);
    EXPECT_FALSE(RVPlayer::playerRegistered);
    // The player may try again at once.
    KWSync::registerEmail("ann@example.com", [](bool, bool) {});
    EXPECT_EQ(services.web.requests().size(), 2u);
}

// ---- switching identity pulls before it pushes

TEST_F(UntrustedServer, TakingOverAnIdentityLoadsItsSaveBeforeAnythingIsPushed) {
    giveIdentity("p42", "ps9", false);
    KWSync::SignalNewSave.add(game.get(), &RVGame::HandleCloudChange);
    // The local game has come further than the cloud copy the player asks for.
    RVPlayer::setXp(9000);
    const auto pushesFor = [this](const std::string& id) {
        int n = 0;
        for (const auto& p : services.nativeSync.pushes()) n += p.playerId == id;
        return n;
    };
    // The first check fails: the local game stays unpushed under the new identity, even when saved.
    services.web.failWith(std::string(Host) + "/sync/current_version/", "connection reset");
    KWSync::switchRegisteredPlayer(std::string("p77"), std::string("s77"), std::string("z@b.c"), true, true);
    frames(3);
    RVPlayer::saveGame();
    EXPECT_EQ(pushesFor("p77"), 0);
    EXPECT_EQ(RVPlayer::playerID(), "p77");
    // The next resume checks again and pulls the cloud copy; it replaces the local game even with fewer
    // points.
    services.web.clearRules();
    services.web.respond(std::string(Host) + "/sync/current_version/", [](platform::WebRequest& r) {
        const auto seg = segments(r.url, std::string(Host) + "/sync/current_version/");
        r.status = 200;
        r.body =
            R"({"success":"Found","id":8,"h":")" + md5("p77" + seg.at(2) + "8" + "s77" + ServiceSalt) + "\"}";
    });
    std::string cloud = gameBlock(2600);
    cloud.replace(cloud.find("[c]100[c]"), 9, "[c]7[c][pID]p77[pID][pS]s77[pS][pR]1[pR]");
    services.web.respond(std::string(Host) + "/sync/pull/", [cloud](platform::WebRequest& r) {
        const auto seg = segments(r.url, std::string(Host) + "/sync/pull/");
        r.status = 200;
        r.body = R"({"success":"Found","id":8,"data":")" + cloud + R"(","h":")" +
                 md5("p77" + seg.at(2) + "8" + cloud + "s77" + ServiceSalt) + "\"}";
    });
    KWSync::getSaveIfNeeded();
    frames(4);
    EXPECT_EQ(RVPlayer::coins(), 7);
    EXPECT_EQ(KWSync::saveVersion(), 8);
    // What is pushed from now on is the game the player chose to load.
    RVPlayer::saveGame();
    ASSERT_GE(pushesFor("p77"), 1);
    EXPECT_NE(services.prefs.getString(RVPlayer::SaveKey).find("[c]7[c]"), std::string::npos);
}

// ---- clocks set forward and back

TEST_F(UntrustedServer, AClockPutBackLeavesThePollsDue) {
    giveIdentity();
    RVPlayer::setGiftID(std::string("AB12"));
    KWSyncItems::Init();
    // The clock ran a day ahead for a while, then was corrected.
    services.clock.advanceWallClock(86400);
    gifts->checkForGiftIfNeeded();
    KWSyncItems::getSyncItems();
    EXPECT_EQ(services.web.requests().size(), 2u);
    services.clock.advanceWallClock(-86400);
    gifts->checkForGiftIfNeeded();
    KWSyncItems::getSyncItems();
    EXPECT_EQ(services.web.requests().size(), 4u);
}

// ---- the friend code

TEST_F(UntrustedServer, AFriendCodeReceivedBeforeTheTutorialSavesIsKept) {
    resetGameState();
    for (int s = 1; s <= 14; ++s) RVTutorial::Complete(RVTutorialStep(s));
    ASSERT_TRUE(game->LoadModel(playerBlock()));
    services.web.reply(std::string(GiftHost) + "player/id/", 200, R"({"player_id":"F00D"})");
    gifts->checkForGiftIfNeeded();
    frames(2);
    EXPECT_EQ(RVPlayer::giftID(), "F00D");
    EXPECT_FALSE(services.prefs.hasKey(RVPlayer::SaveKey));
    // The next launch: a new game read again, the gate open.
    ASSERT_TRUE(game->LoadModel(playerBlock()));
    services.prefs.deleteKey(RVGiftClient::LastCheckKey);
    services.web.clearRules();
    gifts->checkForGiftIfNeeded();
    frames(2);
    EXPECT_EQ(RVPlayer::giftID(), "F00D");
    EXPECT_EQ(services.web.requests().size(), 2u);
    EXPECT_EQ(urls()[1].rfind(pollPrefix() + "F00D/", 0), 0u);
}

// ---- values from replies that go into the save or into addresses

TEST_F(UntrustedServer, IdsSaltsAndCodesTheSaveCannotHoldAreRefused) {
    ::testing::internal::CaptureStderr();
    const std::vector<std::string> bad = {"a,b", "[pID]x", "a|b", "x]", std::string(257, 'a')};
    for (const auto& v : bad) {
        RVPlayer::setPlayerID(std::nullopt);
        RVPlayer::setGiftID(std::nullopt);
        services.web.clearRules();
        services.web.replyOnce(std::string(Host) + "/register/", 200,
                               R"({"player_id":")" + v + R"(","player_ss":"ok"})");
        services.web.replyOnce(std::string(Host) + "/register/", 200,
                               R"({"player_id":"ok","player_ss":")" + v + R"("})");
        services.web.replyOnce(std::string(GiftHost) + "player/id/", 200, R"({"player_id":")" + v + R"("})");
        KWSync::getPlayerIDIfNeeded();
        KWSync::getPlayerIDIfNeeded();
        gifts->getGiftID();
        frames(2);
        EXPECT_FALSE(RVPlayer::playerID()) << v;
        EXPECT_FALSE(RVPlayer::playerSalt()) << v;
        EXPECT_FALSE(RVPlayer::giftID()) << v;
    }
    services.web.clearRules();
    services.web.replyOnce(std::string(Host) + "/register/", 200,
                           R"({"player_id":"P-42_x","player_ss":"Zz9-_"})");
    KWSync::getPlayerIDIfNeeded();
    frames(2);
    EXPECT_EQ(RVPlayer::playerID(), "P-42_x");
    EXPECT_EQ(RVPlayer::playerSalt(), "Zz9-_");

    // Another account's identity in a code reply is checked the same way.
    RVPlayer::playerRegistered = false;
    std::vector<bool> answers;
    services.web.replyOnce(
        std::string(Host) + "/verify_device/", 200,
        R"({"success":"NewDevice","player_id":"p,9","player_ss":"s9","player_email":"z@b.c"})");
    KWSync::registerCode("123456", [&](bool ok, auto&&...) { answers.push_back(ok); });
    frames(2);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(RVPlayer::playerRegistered);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
}

}  // namespace
