/*
 * Checks the gift client against a scripted web service: obtaining a gift id, polling for gifts,
 * granting them and sending parts. A request goes out when the client is called, and its reply is
 * handled only once frames are stepped, so each test queues its replies first, steps, and then
 * looks at the player's balances, the dialogs and the request count. Requests carry an MD5
 * signature over their own path segments and a salt, which the tests recompute.
 */
#include "ServicesWorld.h"
#include "core/model/RVFriend.h"

namespace {

class GiftClient : public ServicesWorld {
protected:
    RVGiftClient* client = nullptr;
    std::vector<bool> sent;

    // This is SetUp rather than a constructor because a fatal assertion needs a void function to
    // return from; when it fails, the test body is skipped.
    void SetUp() override {
        client = RVGiftClient::Attach();
        ASSERT_NE(client, nullptr);
        RVGiftClient::SignalGiftSent.connect([this](bool ok) { sent.push_back(ok); });
    }

    std::string pollPrefix() const { return std::string(GiftHost) + "gift/get_gifts/"; }
};

TEST_F(GiftClient, APlayerWithoutAGiftIdAsksForOneFirst) {
    EXPECT_FALSE(RVPlayer::giftID());
    services.web.reply(std::string(GiftHost) + "player/id/", 200, R"({"player_id":"F00D"})");
    client->checkForGiftIfNeeded();
    ASSERT_EQ(services.web.requests().size(), 1u);
    const auto seg = segments(urls()[0], std::string(GiftHost) + "player/id/");
    ASSERT_EQ(seg.size(), 4u);
    // The last segment signs the three before it, joined by slashes and followed by the salt.
    EXPECT_EQ(seg[3], md5(seg[0] + "/" + seg[1] + "/" + seg[2] + GiftSalt));
    // The time is stored even though only an id was requested, so this call uses up the current
    // poll slot.
    EXPECT_TRUE(services.prefs.hasKey("WXLastGiftCheck"));
    frames();
    EXPECT_EQ(RVPlayer::giftID(), "F00D");
    EXPECT_EQ(services.web.requests().size(), 1u);  // gifts wait for the next poll
}

TEST_F(GiftClient, ThePollGateMovesInStepsOfTheStoredFloat) {
    RVPlayer::setGiftID(std::string("AB12"));
    client->checkForGiftIfNeeded();
    EXPECT_EQ(services.web.requests().size(), 1u);
    // Within the same 128-second step of a float near 1.7e9 nothing is due.
    services.clock.setUtc(platform::DateTime::FromParts(2024, 1, 1, 12, 0, 0, platform::DateTimeKind::Utc));
    const float stored = services.prefs.getFloat("WXLastGiftCheck");
    EXPECT_EQ(stored, RVGiftClient::timeMeasure());
    services.clock.advanceWallClock(1);
    // One second can still cross a rounding boundary, so the check runs only when the measure has
    // not moved.
    if (RVGiftClient::timeMeasure() == stored) {
        client->checkForGiftIfNeeded();
        EXPECT_EQ(services.web.requests().size(), 1u);
    }
    // 180 seconds is longer than one 128-second step, so the rounded value has to change.
    services.clock.advanceWallClock(180);
    client->checkForGiftIfNeeded();
    EXPECT_EQ(services.web.requests().size(), 2u);
    // A clock set back before the last poll leaves it due instead of shut until the clock catches up.
    services.clock.advanceWallClock(-7200);
    client->checkForGiftIfNeeded();
    EXPECT_EQ(services.web.requests().size(), 3u);
    const auto seg = segments(urls()[1], pollPrefix());
    ASSERT_EQ(seg.size(), 3u);
    EXPECT_EQ(seg[0], "AB12");
    EXPECT_EQ(seg[2], md5("AB12/" + seg[1] + GiftSalt));
}

TEST_F(GiftClient, VerifiedGiftsAreGrantedAndThePollRepeatsUntilEmpty) {
    RVPlayer::setGiftID(std::string("AB12"));
    RVPlayer::friends.push_back(RVFriend("Maud", "Q7"));
    // Four gifts cover four cases: a known friend, shown by the player's own name for them; a bad
    // signature, skipped without stopping the rest; a vip gift that brings a dialog but no status;
    // and coins from an id that is no friend.
    services.web.replyOnce(
        pollPrefix(), 200,
        giftList(
            {signedGift("Q7", "someone", "part", "2", "3"), signedGift("Q8", "x", "bux", "9", "1", false),
             signedGift("Q9", "Kestrelworks", "vip", "", "1"), signedGift("Q9", "Zed", "coins", "25", "1")}));
    services.web.replyOnce(pollPrefix(), 200, giftList({}));
    const int64_t xp = RVPlayer::xp();
    client->checkForGift();
    frames(4);
    EXPECT_EQ(dialogs(),
              (std::vector<std::string>{"Maud has sent you 3 Blue Steamer parts.",
                                        "Kestrelworks has sent you .", "Q9 has sent you 25 Coins."}));
    EXPECT_EQ(RVParts::partsForEngineID(2).count, 3);
    EXPECT_EQ(RVPlayer::bux(), 50);
    EXPECT_FALSE(RVPlayer::isVip);
    // The starting 100 plus the 25 granted; the 9 bux with the bad signature left that balance at
    // 50.
    EXPECT_EQ(RVPlayer::coins(), 125);
    EXPECT_EQ(RVPlayer::xp(), xp + 3);
    // A reply with gifts triggers another poll and the empty list ends the chain, which the extra
    // frames below confirm.
    EXPECT_EQ(services.web.requests().size(), 2u);
    frames(3);
    EXPECT_EQ(services.web.requests().size(), 2u);
}

TEST_F(GiftClient, AMalformedEntryEndsTheReplyWithoutARepeat) {
    RVPlayer::setGiftID(std::string("AB12"));
    services.web.replyOnce(
        pollPrefix(), 200,
        giftList({signedGift("Q9", "Zed", "bux", "4", "1"), R"({"from_id":"Q9","quantity":1})",
                  signedGift("Q9", "Zed", "bux", "6", "1")}));
    client->checkForGift();
    frames(4);
    // The first gift counts, 50 + 4 = 54. The second entry lacks needed fields and ends the
    // reading, so the valid 6 after it is not granted, which would have made 60.
    EXPECT_EQ(RVPlayer::bux(), 54);
    EXPECT_EQ(services.web.requests().size(), 1u);
    // Bodies that are no gift list change nothing.
    for (const std::string body : {"", "[]", R"({"gifts":{}})", "oops"}) {
        services.web.clearRules();
        services.web.replyOnce(pollPrefix(), 200, body);
        client->checkForGift();
        frames(3);
    }
    // One request from before and one for each of the four bodies, so none of them caused a
    // repeat.
    EXPECT_EQ(services.web.requests().size(), 5u);
    EXPECT_EQ(RVPlayer::bux(), 54);
}

TEST_F(GiftClient, SendingAPartReportsWhetherTheServiceAnswered) {
    RVPlayer::setGiftID(std::string("AB12"));
    const std::string prefix = std::string(GiftHost) + "gift/send_gift/";
    // Success needs status 200 and a JSON object with a response key; its value does not matter,
    // so null passes, while a 500 fails even with a good body.
    const std::vector<std::tuple<int, std::string, bool>> cases = {
        {200, R"({"response":null})", true},
        {200, R"({"response":"ok"})", true},
        {200, R"({"other":1})", false},
        {200, "sent", false},
        {200, "", false},
        {500, R"({"response":"ok"})", false},
    };
    for (const auto& [status, body, expected] : cases) {
        // Cleared on each pass so that the comparison below also proves that exactly one signal
        // was sent.
        sent.clear();
        services.web.clearRules();
        services.web.replyOnce(prefix, status, body);
        // The slash and question mark would split the path or start a query if they were sent
        // unescaped.
        client->sendPart("CD/34?", 7);
        frames(2);
        EXPECT_EQ(sent, std::vector<bool>{expected}) << body;
    }
    const auto seg = segments(urls()[0], prefix);
    ASSERT_EQ(seg.size(), 6u);
    // The typed friend code stays one segment; the signature covers it as typed.
    EXPECT_EQ(seg[1], "CD%2F34%3F");
    EXPECT_EQ(seg[2], "part");
    EXPECT_EQ(seg[3], "7");
    EXPECT_EQ(seg[5], md5("AB12/CD/34?/part/7/" + seg[4] + GiftSalt));
}

}  // namespace
