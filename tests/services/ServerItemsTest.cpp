/*
 * Follows a gift item from the sync service's reply to the player: fetched through KWSyncItems,
 * checked against its digest, then granted through RVSyncItems with a dialog, XP and a save. The
 * fixture plays the service, building signed entries and queuing them as the reply to the next
 * fetch. The exchange's salt ties the steps together: an entry is signed with the salt held when
 * it is built, and a reply uses that salt up. So a test that serves entries first sets the
 * identity and calls KWSyncItems::Init, then serves, and only then fetches.
 */
#include "ServicesWorld.h"

namespace {

class ServerItems : public ServicesWorld {
protected:
    int nextId = 0;
    // One queued entry, with an id of its own, signed for the exchange's current salt (or with a wrong
    // digest).
    std::string entry(const std::string& from, const std::string& str, bool good = true,
                      const std::string& type = "Gift") {
        // Read at call time, so an entry has to be built after Init and after the last reply; one
        // built earlier would be signed for a used-up salt.
        const std::string salt = KWSyncItems::instance->_salt;
        const std::string id = "g" + std::to_string(++nextId);
        // The fields are joined without separators, in this order. The first entry("1",
        // "coins:30") hashes g1, p42, 1, Gift, coins:30, the salt, ps9 and ServiceSalt as one
        // string. Since p42 and ps9 are fixed here, the helper only suits tests that keep the
        // identity giveIdentity() sets by default.
        std::string h = md5(id + "p42" + from + type + str + salt + "ps9" + ServiceSalt);
        // Swapping one hex digit for another keeps the digest's length and form, so the entry
        // fails on the value alone.
        if (!good) h[0] = h[0] == 'a' ? 'b' : 'a';
        return R"({"gift_id":")" + id + R"(","gift_to":"p42","gift_from":")" + from + R"(","gift_type":")" +
               type + R"(","item_type":"Gift","gift_str":")" + str + R"(","h":")" + h + "\"}";
    }
    // Answers a single fetch; a further one needs a new call, with entries signed for the salt of
    // that moment.
    void serve(const std::vector<std::string>& entries) {
        std::string list;
        for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
        services.web.replyOnce(std::string(Host) + "/get_items/", 200,
                               R"({"success":"Found","gifts":[)" + list + "]}");
    }
    // Starts the game's side as start-up does and lets the first fetch come back.
    void start() {
        // The reply has to be queued before this, as the frames below both send the fetch and take
        // in its reply.
        RVSyncItems::Init();
        frames(4);
    }
    int pushes() const { return int(services.nativeSync.pushes().size()); }
};

TEST_F(ServerItems, TheFetchIsSignedWithTheExchangesOwnSalt) {
    giveIdentity();
    KWSyncItems::Init();
    KWSync::startInstanceIfNeeded();
    const std::string salt = KWSyncItems::instance->_salt;
    EXPECT_NE(salt, KWSync::instance->salt());
    KWSyncItems::getSyncItems();
    ASSERT_EQ(services.web.requests().size(), 1u);
    EXPECT_EQ(urls()[0], std::string(Host) + "/get_items/vk/p42/" + salt + "/" +
                             md5("vk/p42/" + salt + "ps9" + ServiceSalt));
}

TEST_F(ServerItems, EachMakerItemIsGrantedOnceWithItsDialogXpAndSave) {
    giveIdentity();
    KWSyncItems::Init();
    RVPlayer::lfBux = 40;
    RVPlayer::lfParts = {2};
    // A braced list is evaluated from left to right, so the ids run from g1 to g12 in this order.
    // The first nine entries are granted. The last three are not: one names 7 as its sender, one
    // has no colon after its kind, and one carries a wrong digest.
    serve({entry("1", "coins:30"), entry("1", "bux:5"), entry("1", "crate:1"), entry("1", "scrate:3"),
           entry("1", "part:2"), entry("1", "engine:99"), entry("1", "fuel:1:extra"),
           entry("1", "lostfound:"), entry("1", "hat:7"), entry("7", "bux:1000"), entry("1", "bux"),
           entry("1", "bux:1", false)});
    const int64_t xp = RVPlayer::xp();
    const int pushesBefore = pushes();
    start();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{
                             "Kestrelworks has sent you 30 Coins.",
                             "Kestrelworks has sent you 5 bux.",
                             "Kestrelworks has sent you 1 crate.",
                             "Kestrelworks has sent you 3 special crates.",
                             "Kestrelworks has sent you 1 Blue Steamer part.",
                             "Kestrelworks has sent you 1 Unknown Engine.",
                             "Kestrelworks has sent you 1 Cherry Steamer Fuel Car.",
                             "Kestrelworks has sent you the Lost & found.",
                             "Kestrelworks has sent you .",
                         }));
    // One XP and one push for each of the nine granted entries, counting the hat, whose dialog
    // names nothing.
    EXPECT_EQ(RVPlayer::xp(), xp + 9);
    EXPECT_EQ(pushes() - pushesBefore, 9);
    EXPECT_EQ(RVPlayer::coins(), 130);
    // 50 at the start, 5 from the bux item and the 40 waiting in the lost-and-found, which the
    // lostfound item pays out and empties. The 1000 of a refused entry would show up here.
    EXPECT_EQ(RVPlayer::bux(), 50 + 5 + 40);
    EXPECT_EQ(RVCrates::crateCount(), 1);
    EXPECT_EQ(RVCrates::specialCrateCount(), 3);
    EXPECT_EQ(RVParts::partsForEngineID(2).count, 2);  // one sent, one from the lost-and-found
    ASSERT_TRUE(RVYard::getYardInfo(99, RVYardType::engine));
    EXPECT_EQ(RVYard::getYardInfo(99, RVYardType::engine)->count, 1);
    ASSERT_TRUE(RVYard::getYardInfo(1, RVYardType::fuel));
    EXPECT_EQ(RVPlayer::lfBux, 0);
    EXPECT_TRUE(RVPlayer::lfParts.empty());
}

TEST_F(ServerItems, TwoVipItemsToggleBackButShowTwoDialogs) {
    giveIdentity();
    KWSyncItems::Init();
    serve({entry("1", "vip:"), entry("1", "vip:x")});
    const int64_t xp = RVPlayer::xp();
    start();
    // Each item flips the flag, whatever follows its colon: false to true, then back to false. The
    // flag ends as it began, so the dialogs and the XP are what show that both items were granted.
    EXPECT_FALSE(RVPlayer::isVip);
    EXPECT_EQ(dialogs(), (std::vector<std::string>(2, "Kestrelworks has sent you VIP.")));
    EXPECT_EQ(RVPlayer::xp(), xp + 2);
}

TEST_F(ServerItems, AnUnreadableAmountStopsTheBatchAndTheSaltIsRenewed) {
    giveIdentity();
    KWSyncItems::Init();
    // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647.
    serve({entry("1", "bux:5"), entry("1", "coins:99999999999"), entry("1", "bux:7")});
    const std::string salt = KWSyncItems::instance->_salt;
    start();
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Kestrelworks has sent you 5 bux."});
    // 50 + 5: what was granted before the bad entry stays, and the entry behind it is dropped.
    // Going on past the bad amount would give 62.
    EXPECT_EQ(RVPlayer::bux(), 55);
    EXPECT_NE(KWSyncItems::instance->_salt, salt);
}

TEST_F(ServerItems, RepliesThatGrantNothing) {
    giveIdentity();
    KWSyncItems::Init();
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"status 500", 500, ""},
        {"not found", 200, R"({"success":"Empty","gifts":[]})"},
        {"no gifts", 200, R"({"success":"Found"})"},
        {"bad json", 200, "{{"},
        {"wrong type", 200, R"({"success":"Found","gifts":{}})"},
        {"unknown item type", 200, R"({"success":"Found","gifts":[{"item_type":"Hat"}]})"},
    };
    // Whatever came back, the salt it was signed for is used up.
    for (const auto& c : cases) {
        // The rounds follow each other at once, so the gate's time is reset to let each fetch out
        // without the 600-second wait.
        KWSyncItems::instance->_lastCheck = platform::DateTime::Now();
        services.web.clearRules();
        services.web.replyOnce(std::string(Host) + "/get_items/", c.status, c.body);
        const std::string salt = KWSyncItems::instance->_salt;
        KWSyncItems::getSyncItems();
        frames(2);
        EXPECT_NE(KWSyncItems::instance->_salt, salt) << c.what;
    }
    // A verified entry whose type names nothing spoils the whole reply.
    KWSyncItems::instance->_lastCheck = platform::DateTime::Now();
    services.web.clearRules();
    // Built only now because every round above renewed the salt.
    serve({entry("1", "bux:5"), entry("1", "bux:6", true, "Hat")});
    KWSyncItems::getSyncItems();
    frames(2);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(RVPlayer::bux(), 50);
}

TEST_F(ServerItems, TheGateOpensEvery600SecondsOnceAnIdIsHeld) {
    RVSyncItems::Init();
    frames(2);  // first frame: subscribes and tries; no id yet
    EXPECT_TRUE(services.web.requests().empty());
    giveIdentity();
    RVSyncItems::instance->HandleApplicationPause(false);
    EXPECT_EQ(services.web.requests().size(), 1u);
    services.clock.advance(300);
    RVSyncItems::instance->HandleApplicationPause(false);
    RVSyncItems::instance->HandleApplicationPause(true);
    EXPECT_EQ(services.web.requests().size(), 1u);
    // 300 + 301 makes 601 seconds since the first fetch, just past the limit. Only the wall clock
    // moves here, so that is the clock the gate goes by.
    services.clock.advanceWallClock(301);
    RVSyncItems::instance->HandleApplicationPause(false);
    EXPECT_EQ(services.web.requests().size(), 2u);
    // A clock put back before the last fetch leaves the gate open rather than shut until it catches up.
    services.clock.advanceWallClock(-3600);
    RVSyncItems::instance->HandleApplicationPause(false);
    EXPECT_EQ(services.web.requests().size(), 3u);
    // The third fetch moved the gate's mark back to the earlier time, so 300 seconds later it is
    // still shut. With the old mark kept, the clock would still lie before it and a fourth request
    // would go out.
    services.clock.advanceWallClock(300);
    RVSyncItems::instance->HandleApplicationPause(false);
    EXPECT_EQ(services.web.requests().size(), 3u);
}

}  // namespace
