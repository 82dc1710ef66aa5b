// Ids, salts and codes as a service may send them, over the real HTTP stack against the loopback server:
// kept as they come, escaped where they go into an address, escaped where the save lists them, and
// refused (and said so) only where the save text cannot hold them.
#include "LoopbackWorld.h"
#include "platform/Web.h"

namespace {

class LoopbackValues : public LoopbackWorld {
protected:
    std::mutex mutex;
    std::string registerReply, giftIdReply;
    std::vector<std::pair<std::string, std::string>> items;  // (gift_id, gift_str) served to every fetch

    void SetUp() override {
        server.fallback([this](const Server::Request& r) {
            std::lock_guard<std::mutex> lock(mutex);
            if (under(r.target, "/register/")) return json(registerReply);
            if (under(r.target, "/gifts/player/id/")) return json(giftIdReply);
            if (under(r.target, "/get_items/")) {
                const std::string salt = segments(r.target, "/get_items/").at(2);
                std::string list;
                for (const auto& [id, str] : items)
                    list += (list.empty() ? "" : ",") + signedItem(id, str, salt);
                return json(R"({"success":"Found","gifts":[)" + list + "]}");
            }
            return Server::Reply{404, ""};
        });
    }
    void answerRegister(const std::string& id, const std::string& salt) {
        std::lock_guard<std::mutex> lock(mutex);
        registerReply = R"({"player_id":")" + id + R"(","player_ss":")" + salt + "\"}";
    }
    // A new identity from the service, as start-up asks for one.
    void newIdentity(const std::string& id, const std::string& salt) {
        RVPlayer::setPlayerID(std::nullopt);
        RVPlayer::setPlayerSalt(std::nullopt);
        answerRegister(id, salt);
        KWSync::getPlayerIDIfNeeded();
        ASSERT_TRUE(settle());
    }
    void fetchItems() {
        KWSyncItems::instance->_lastCheck = platform::DateTime::Now();
        KWSyncItems::getSyncItems();
        ASSERT_TRUE(settle());
    }
};

TEST_F(LoopbackValues, AnIdentityOfAnyTextIsKeptAndTravelsAsOneSegment) {
    const std::vector<std::pair<std::string, std::string>> identities = {
        {"p.1", "Zm9vYmFy+/=="},
        {"a/b", "salt.with.dots"},
        {"..", ""},
        {"x y?#", "\xC3\xA9t\xC3\xA9~ !"},
        {std::string(250, 'i'), std::string(256, 's')}};
    for (const auto& [id, salt] : identities) {
        newIdentity(id, salt);
        EXPECT_EQ(RVPlayer::playerID(), id);
        EXPECT_EQ(RVPlayer::playerSalt(), salt) << id;
        // The version check carries the id as one path value, signed as it came.
        RVPlayer::playerRegistered = true;
        const size_t before = server.requests().size();
        const std::string requestSalt = KWSync::instance->salt();
        KWSync::getSaveIfNeeded();
        ASSERT_TRUE(settle());
        ASSERT_EQ(server.requests().size(), before + 1);
        EXPECT_EQ(server.requests().back().target,
                  "/sync/current_version/vk/" + platform::escapeSegment(id) + "/" + requestSalt + "/" +
                      md5("vk/" + id + "/" + requestSalt + salt + ServiceSalt));
        RVPlayer::playerRegistered = false;
        // The save keeps it, and the next start reads it back.
        restartFromStore();
        EXPECT_EQ(RVPlayer::playerID(), id);
    }
    EXPECT_EQ(platform::escapeSegment(".."), "%2E%2E");

    // A friend code with a dot goes into the poll's address as it came.
    RVGiftClient* gifts = RVGiftClient::Attach();
    giftIdReply = R"({"player_id":"gift.1"})";
    RVPlayer::setGiftID(std::nullopt);
    gifts->checkForGift();
    ASSERT_TRUE(settle());
    EXPECT_EQ(RVPlayer::giftID(), "gift.1");
    gifts->checkForGift();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsUnder("/gifts/gift/get_gifts/gift.1/"), 1u);
}

TEST_F(LoopbackValues, OnlyWhatTheSaveCannotHoldIsRefusedAndSaidWithoutTheValue) {
    const std::string secret = "se,cret|[x]";
    const std::vector<std::tuple<std::string, std::string, std::string>> refused = {
        {"p42", secret, "player_ss"},
        {"p[1]", "ok", "player_id"},
        {std::string(257, 'i'), "ok", "player_id"}};
    for (const auto& [id, salt, field] : refused) {
        ::testing::internal::CaptureStderr();
        newIdentity(id, salt);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(RVPlayer::playerID()) << field;
        EXPECT_FALSE(RVPlayer::playerSalt()) << field;
        EXPECT_NE(said.find(field), std::string::npos) << said;
        EXPECT_EQ(said.find(secret), std::string::npos) << said;
        EXPECT_EQ(said.find(std::string(100, 'i')), std::string::npos) << said;
    }
    ::testing::internal::CaptureStderr();
    giftIdReply = R"({"player_id":"F,1"})";
    RVGiftClient::Attach()->getGiftID();
    ASSERT_TRUE(settle());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("friend code"), std::string::npos);
    EXPECT_FALSE(RVPlayer::giftID());
}

TEST_F(LoopbackValues, ItemsOfAnyIdAreGrantedAndKnownAfterARestart) {
    giveIdentity();
    items = {{"gift.1", "coins:1"},
             {"7:1", "coins:2"},
             {"it.1", "coins:4"},
             {"a,b|[c]%", "coins:8"},
             {"", "coins:16"}};
    KWSyncItems::Init();
    RVSyncItems::Init();
    frames(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(RVPlayer::coins(), 100 + 31);
    EXPECT_EQ(dialogs().size(), 5u);
    // The save lists the ids with its separators escaped.
    EXPECT_NE(
        services.prefs.getString(RVPlayer::SaveKey).find("[PGI]gift.1,7:1,it.1,a%2Cb%7C%5Bc%5D%25[PGI]"),
        std::string::npos);
    // Served again after a restart: the items with an id are known; one without an id cannot be told from a
    // new one, and the service signed it for this fetch.
    restartFromStore();
    RVPlayer::setCoins(100);
    fetchItems();
    EXPECT_EQ(RVPlayer::coins(), 100 + 16);
}

TEST_F(LoopbackValues, AnotherAccountsIdentityInACodeReplyIsTakenAsItCame) {
    giveIdentity("p42", "ps9", false);
    server.route(
        "/verify_device/vk/p42/123456",
        json(R"({"success":"NewDevice","player_id":"p/9","player_ss":"s.9+=","player_email":"z@b.c"})"));
    std::vector<std::tuple<bool, std::optional<std::string>, std::optional<std::string>>> answers;
    KWSync::registerCode(
        "123456", [&](bool ok, const std::optional<std::string>& id, const std::optional<std::string>& salt,
                      const std::optional<std::string>&) { answers.emplace_back(ok, id, salt); });
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0],
              std::make_tuple(true, std::optional<std::string>("p/9"), std::optional<std::string>("s.9+=")));
    KWSync::switchRegisteredPlayer(std::get<1>(answers[0]), std::get<2>(answers[0]), std::string("z@b.c"),
                                   true, false);
    EXPECT_EQ(RVPlayer::playerID(), "p/9");
    EXPECT_EQ(RVPlayer::playerSalt(), "s.9+=");
}

}  // namespace
