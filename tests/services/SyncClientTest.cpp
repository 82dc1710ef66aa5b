/*
 * Exercises how KWSync gets an identity, hands saves to the native plugin, and checks for and
 * pulls a cloud save. A test puts rules on the scripted web, calls a KWSync static and steps
 * frames, which lets the replies arrive; it then reads the requests, the player, the stored
 * settings and what SignalNewSave raised. Replies are signed over a salt, so timing matters: a
 * version reply is built from the salt the instance holds, which means the instance must be
 * started first, while a pull reply is signed when its request comes in.
 */
#include "ServicesWorld.h"

namespace {

class SyncClient : public ServicesWorld {
protected:
    // One entry for each raise of SignalNewSave once listen() has run, so an empty list means that
    // no pull was passed on.
    std::vector<std::pair<std::optional<std::string>, int>> pulled;

    void listen() {
        KWSync::SignalNewSave.connect([this](const std::optional<std::string>& block, int version) {
            pulled.emplace_back(block, version);
        });
    }

    // The reply of a version check for the salt the client holds, signed as the service signs it.
    std::string versionReply(int id, bool goodSignature = true) {
        // The parts are joined without separators, and the player is fixed: a test has to call
        // giveIdentity() with its default id and salt. Version 4 is signed as p42, the salt, 4,
        // ps9, then ServiceSalt.
        std::string h = md5("p42" + KWSync::instance->salt() + std::to_string(id) + "ps9" + ServiceSalt);
        if (!goodSignature)
            for (char& c : h) c = char(std::toupper(static_cast<unsigned char>(c)));
        return R"({"success":"Found","id":)" + std::to_string(id) + R"(,"h":")" + h + "\"}";
    }
    // A pull reply, signed with the salt of the pull request itself (taken from its address).
    void servePull(int id, const std::string& data) {
        // The rule runs when the request comes in, after this call has returned, so id and data
        // are captured by value.
        services.web.respond(std::string(Host) + "/sync/pull/", [this, id, data](platform::WebRequest& r) {
            const auto seg = segments(r.url, std::string(Host) + "/sync/pull/");
            const std::string h = md5("p42" + seg.at(2) + std::to_string(id) + data + "ps9" + ServiceSalt);
            r.status = 200;
            r.body = R"({"success":"Found","id":)" + std::to_string(id) + R"(,"data":")" + data +
                     R"(","h":")" + h + "\"}";
        });
    }
};

TEST_F(SyncClient, NewPlayerIdRequestIsSignedWithoutPlayerSaltAndSetsTheIdentity) {
    services.web.reply(std::string(Host) + "/register/", 200,
                       R"({"player_id":"p77","player_ss":"s77","registered":0})");
    KWSync::getPlayerIDIfNeeded();
    ASSERT_EQ(services.web.requests().size(), 1u);
    const auto seg = segments(urls()[0], std::string(Host) + "/register/");
    ASSERT_EQ(seg.size(), 4u);
    EXPECT_EQ(seg[0], "vk");
    EXPECT_GE(std::stoll(seg[1]), 0);
    EXPECT_GE(std::stoll(seg[2]), 0);
    // With no player salt to use yet, the digest covers the path, slashes included, and the
    // service salt.
    EXPECT_EQ(seg[3], md5("vk/" + seg[1] + "/" + seg[2] + ServiceSalt));
    frames();
    EXPECT_EQ(RVPlayer::playerID(), "p77");
    EXPECT_EQ(RVPlayer::playerSalt(), "s77");
    // Stored and pushed under the new identity.
    EXPECT_NE(services.prefs.getString(RVPlayer::SaveKey).find("p77"), std::string::npos);
    ASSERT_FALSE(services.nativeSync.pushes().empty());
    EXPECT_EQ(services.nativeSync.pushes().back().playerId, "p77");
}

TEST_F(SyncClient, NewPlayerIdRepliesThatChangeNothing) {
    const std::vector<std::pair<int, std::string>> replies = {
        {200, R"({"player_id":"p77"})"},  // no salt
        {200, R"({"player_id":"p77","player_ss":"s","error":"no"})"},
        {200, R"({"player_id":77,"player_ss":"s"})"},  // wrong type
        {200, "not json"},
        {200, ""},
        {500, R"({"player_id":"p77","player_ss":"s"})"},
        {200, R"({"player_id":"p[77]","player_ss":"s"})"},  // would break the save text
    };
    // Id and salt are taken together or not at all: the first reply has a usable id, yet both must
    // stay unset. The 500 reply has a good body, so its status alone rules it out.
    for (const auto& [status, body] : replies) {
        services.web.clearRules();
        services.web.replyOnce(std::string(Host) + "/register/", status, body);
        KWSync::getPlayerIDIfNeeded();
        frames();
        EXPECT_FALSE(RVPlayer::playerID()) << body;
        EXPECT_FALSE(RVPlayer::playerSalt()) << body;
    }
}

TEST_F(SyncClient, AnEmptyHeldIdAsksForNothingAndPushesNothing) {
    // An id that is set but empty, as opposed to std::nullopt. The registered flag is raised as
    // well, so the empty id is the sole reason for the silence.
    RVPlayer::setPlayerID(std::string());
    RVPlayer::playerRegistered = true;
    KWSync::getPlayerIDIfNeeded();
    KWSync::getSaveIfNeeded();
    RVPlayer::saveGame();
    EXPECT_TRUE(services.web.requests().empty());
    EXPECT_TRUE(services.nativeSync.pushes().empty());
}

TEST_F(SyncClient, PushHandsThePluginTheIdentityAndSettingsEvenWhenUnregistered) {
    giveIdentity("p42", "ps9", false);
    RVPlayer::saveGame();
    ASSERT_EQ(services.nativeSync.pushes().size(), 1u);
    const auto& p = services.nativeSync.pushes()[0];
    EXPECT_EQ(p.playerId, "p42");
    EXPECT_EQ(p.playerSalt, "ps9");
    EXPECT_EQ(p.host, Host);
    EXPECT_EQ(p.serviceSalt, ServiceSalt);
    EXPECT_EQ(p.gameId, "vk");
    EXPECT_EQ(p.prefKey, "RVBLOCK");
    EXPECT_EQ(p.meta, "");
    // An unregistered player checks no versions.
    KWSync::getSaveIfNeeded();
    EXPECT_TRUE(services.web.requests().empty());
}

TEST_F(SyncClient, AVersionOfAnotherNumberIsPulledVerifiedAndRaised) {
    giveIdentity();
    listen();
    // Stored 9 against a served 4: a pull follows from the numbers being different, not from the
    // served one being higher.
    services.prefs.setInt("KWSync_RVBLOCK_version", 9);
    KWSync::startInstanceIfNeeded();
    const std::string checkSalt = KWSync::instance->salt();
    services.web.replyOnce(std::string(Host) + "/sync/current_version/", 200,
                           versionReply(4));  // lower: pulled too
    servePull(4, "[x]3000[x]");
    KWSync::getSaveIfNeeded();
    ASSERT_EQ(services.web.requests().size(), 1u);
    const auto seg = segments(urls()[0], std::string(Host) + "/sync/current_version/");
    ASSERT_EQ(seg.size(), 4u);
    EXPECT_EQ(seg[1], "p42");
    EXPECT_EQ(seg[2], checkSalt);
    EXPECT_EQ(seg[3], md5("vk/p42/" + checkSalt + "ps9" + ServiceSalt));
    EXPECT_TRUE(KWSync::instance->running());
    frames(4);
    ASSERT_EQ(services.web.requests().size(), 2u);
    // The pull draws a salt of its own.
    EXPECT_NE(segments(urls()[1], std::string(Host) + "/sync/pull/").at(2), checkSalt);
    ASSERT_EQ(pulled.size(), 1u);
    EXPECT_EQ(pulled[0].first, "[x]3000[x]");
    EXPECT_EQ(pulled[0].second, 4);
    EXPECT_FALSE(KWSync::instance->running());
    // The client stores no version itself: that is the handler's.
    EXPECT_EQ(KWSync::saveVersion(), 9);
}

TEST_F(SyncClient, VersionChecksThatDoNotPullFreeTheClient) {
    giveIdentity();
    listen();
    KWSync::startInstanceIfNeeded();
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    services.prefs.setInt("KWSync_RVBLOCK_version", 5);
    // The replies are signed up front with one salt, which works because these checks do not make
    // the client draw a new one. If they did, the status 500 reply would be refused for its digest
    // and not for its status.
    const std::vector<Case> cases = {
        {"same version", 200, versionReply(5)},
        {"upper-case digest", 200, versionReply(6, false)},
        {"not found", 200, R"({"success":"None","id":6})"},
        {"error", 200, R"({"error":"who are you"})"},
        {"status 500", 500, versionReply(6)},
        {"bad json", 200, "{\"success\":"},
        {"wrong type", 200, R"({"success":"Found","id":"6","h":"x"})"},
        {"empty body", 200, ""},
    };
    for (const auto& c : cases) {
        services.web.clearRules();
        services.web.replyOnce(std::string(Host) + "/sync/current_version/", c.status, c.body);
        const size_t before = services.web.requests().size();
        KWSync::getSaveIfNeeded();
        // A busy client sends nothing, so a request here also proves that the previous case left
        // it free.
        ASSERT_EQ(services.web.requests().size(), before + 1) << c.what;
        frames(3);
        EXPECT_EQ(services.web.requests().size(), before + 1) << c.what << ": no pull";
        EXPECT_FALSE(KWSync::instance->running()) << c.what;
    }
    EXPECT_TRUE(pulled.empty());
    // Checks with nothing in between send the same salt.
    EXPECT_EQ(segments(urls()[0], std::string(Host) + "/sync/current_version/").at(2),
              segments(urls()[3], std::string(Host) + "/sync/current_version/").at(2));
}

TEST_F(SyncClient, NoStoredVersionAndVersionZeroMeansNoPull) {
    giveIdentity();
    KWSync::startInstanceIfNeeded();
    // Nothing is stored and the service reports 0; the two count as equal, so the check stays the
    // single request.
    services.web.replyOnce(std::string(Host) + "/sync/current_version/", 200, versionReply(0));
    KWSync::getSaveIfNeeded();
    frames(3);
    EXPECT_EQ(services.web.requests().size(), 1u);
}

TEST_F(SyncClient, ABusyClientChecksOnceAndAPullWithABadDigestRaisesNothing) {
    giveIdentity();
    listen();
    KWSync::startInstanceIfNeeded();
    services.web.replyOnce(std::string(Host) + "/sync/current_version/", 200, versionReply(2), 1);
    services.web.replyOnce(
        std::string(Host) + "/sync/pull/", 200,
        R"({"success":"Found","id":2,"data":"[x]1[x]","h":"0123456789abcdef0123456789abcdef"})");
    KWSync::getSaveIfNeeded();
    KWSync::getSaveIfNeeded();  // the first resume right after start-up
    EXPECT_EQ(services.web.requests().size(), 1u);
    frames(5);
    // Two requests show that the pull did go out, so it was its digest that kept the signal from
    // being raised.
    EXPECT_EQ(services.web.requests().size(), 2u);
    EXPECT_TRUE(pulled.empty());
    EXPECT_FALSE(KWSync::instance->running());
}

TEST_F(SyncClient, AVerifiedPullWithNoListenerChangesNothing) {
    giveIdentity();
    KWSync::startInstanceIfNeeded();
    services.web.replyOnce(std::string(Host) + "/sync/current_version/", 200, versionReply(3));
    servePull(3, "[x]1[x]");
    KWSync::getSaveIfNeeded();
    frames(5);
    EXPECT_EQ(services.web.requests().size(), 2u);
    // Recording the version is left to the handler; writing 3 here with nobody listening would
    // make the next check see no difference and skip the save.
    EXPECT_FALSE(services.prefs.hasKey("KWSync_RVBLOCK_version"));
    EXPECT_FALSE(KWSync::instance->running());
}

TEST_F(SyncClient, PathValuesStayOneSegmentEach) {
    // An id issued by the service is still outside input: it may not add segments or a query.
    RVPlayer::setPlayerID(std::string("a/b?c#d"));
    RVPlayer::setPlayerSalt(std::string("s"));
    RVPlayer::playerRegistered = true;
    KWSync::getSaveIfNeeded();
    ASSERT_EQ(services.web.requests().size(), 1u);
    // Escaped, the whole id sits at index 1. A raw slash would split it there, leaving just the a
    // and pushing the salt and digest one place along.
    EXPECT_EQ(segments(urls()[0], std::string(Host) + "/sync/current_version/").at(1), "a%2Fb%3Fc%23d");
}

}  // namespace
