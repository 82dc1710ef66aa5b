// Gifts from the gift service over the real HTTP stack, against a loopback server that keeps its own
// list of waiting gifts the way a service may: all of them listed, one handed out (and dropped) per reply,
// or the same ones served again until it drops them.
#include "LoopbackWorld.h"

namespace {

class LoopbackGifts : public LoopbackWorld {
protected:
    RVGiftClient* gifts = nullptr;
    std::mutex mutex;
    std::vector<std::string> waiting;  // the gifts the service holds, listed in this order
    bool handOutOne = true;            // a reply hands out (and drops) the first gift it lists

    void SetUp() override {
        gifts = RVGiftClient::Attach();
        ASSERT_NE(gifts, nullptr);
        RVPlayer::setGiftID(std::string("AB12"));
        server.fallback([this](const Server::Request& r) {
            if (!under(r.target, "/gifts/gift/get_gifts/AB12/")) return Server::Reply{404, ""};
            std::lock_guard<std::mutex> lock(mutex);
            const std::string body = giftList(waiting);
            if (handOutOne && !waiting.empty()) waiting.erase(waiting.begin());
            return json(body);
        });
    }
    void hold(const std::vector<std::string>& list, bool handOut) {
        std::lock_guard<std::mutex> lock(mutex);
        waiting = list;
        handOutOne = handOut;
    }
    // One poll as the gate lets it through, with the repeats it leads to.
    void poll() {
        gifts->checkForGift();
        ASSERT_TRUE(settle());
    }
    // Polls until the service lists nothing.
    void pollUntilEmpty() {
        for (int i = 0; i < 10; ++i) {
            poll();
            std::lock_guard<std::mutex> lock(mutex);
            if (waiting.empty()) break;
        }
        poll();
    }
    static std::string part2() { return signedGift("Q9", "Zed", "part", "2", "1"); }
    static int parts2() { return RVParts::partsForEngineID(2).count; }
};

TEST_F(LoopbackGifts, EqualGiftsListedTogetherAreEachGranted) {
    // One friend sent the same part three times; the service lists all three and hands one out per reply.
    hold({part2(), part2(), part2()}, true);
    poll();
    EXPECT_EQ(parts2(), 3);
    EXPECT_EQ(dialogs(), std::vector<std::string>(3, "Q9 has sent you 1 Blue Steamer part."));
    // The two it still lists on the next polls are the ones already granted.
    pollUntilEmpty();
    EXPECT_EQ(parts2(), 3);

    // Once the service has stopped listing them, an equal gift is a new one, and stays one gift however
    // often the service serves it again.
    hold({part2()}, false);
    for (int i = 0; i < 3; ++i) poll();
    EXPECT_EQ(parts2(), 4);
    // A second equal gift next to the one served again is new.
    hold({part2(), part2()}, false);
    poll();
    EXPECT_EQ(parts2(), 5);
    hold({}, false);
    poll();
    hold({part2()}, true);
    poll();
    EXPECT_EQ(parts2(), 6);
    EXPECT_EQ(dialogs().size(), 6u);
}

TEST_F(LoopbackGifts, AnOlderSavesLogStillKnowsItsGifts) {
    // A save written before equal gifts were counted holds each granted signature once.
    const std::string coins = signedGift("Q9", "Zed", "coins", "25", "1");
    const std::string oldSave = playerBlock() + "[PGG]" + md5("Q7Annbux51" + GiftSalt) + "," +
                                md5("Q9Zedcoins251" + GiftSalt) + "[PGG]";
    ASSERT_TRUE(game->LoadModel(oldSave));
    RVPlayer::setGiftID(std::string("AB12"));
    // Served again: not granted twice.
    hold({coins}, false);
    poll();
    EXPECT_EQ(RVPlayer::coins(), 100);
    // An equal gift next to it is the friend's second one.
    hold({coins, coins}, false);
    poll();
    EXPECT_EQ(RVPlayer::coins(), 125);
    // The save that grant wrote knows both, and the next start still does.
    restartFromStore();
    poll();
    EXPECT_EQ(RVPlayer::coins(), 125);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Q9 has sent you 25 Coins."});
}

}  // namespace
