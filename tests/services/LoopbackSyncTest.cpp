#include "LoopbackWorld.h"

namespace {

using platform::testing::LoopbackHttpServer;

// The sync client over the real HTTP stack against the loopback test server.
class LoopbackSync : public LoopbackWorld {};

TEST_F(LoopbackSync, AVerifiedCheckLeadsToASignedPull) {
    giveIdentity();
    KWSync::startInstanceIfNeeded();
    const std::string salt = KWSync::instance->salt();
    const std::string checkPath =
        "/sync/current_version/vk/p42/" + salt + "/" + md5("vk/p42/" + salt + "ps9" + ServiceSalt);
    server.route(
        checkPath,
        {200, R"({"success":"Found","id":6,"h":")" + md5("p42" + salt + "6ps9" + ServiceSalt) + "\"}", 0,
         "application/json"});
    bool raised = false;
    KWSync::SignalNewSave.connect([&](const std::optional<std::string>&, int) { raised = true; });
    KWSync::getSaveIfNeeded();
    // The pull finds no copy (404 from the server): nothing is raised and the client is free again.
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == 2 && !KWSync::instance->running(); }));
    const auto reqs = server.requests();
    EXPECT_EQ(reqs[0].target, checkPath);
    const auto pull = segments(reqs[1].target, "/sync/pull/");
    ASSERT_EQ(pull.size(), 4u);
    EXPECT_NE(pull[2], salt);
    EXPECT_EQ(pull[3], md5("vk/p42/" + pull[2] + "ps9" + ServiceSalt));
    EXPECT_FALSE(raised);
}

TEST_F(LoopbackSync, AStatus500AndARefusedConnectionFreeTheClient) {
    giveIdentity();
    KWSync::startInstanceIfNeeded();
    const std::string salt = KWSync::instance->salt();
    server.route("/sync/current_version/vk/p42/" + salt + "/" + md5("vk/p42/" + salt + "ps9" + ServiceSalt),
                 {500, R"({"success":"Found"})"});
    KWSync::getSaveIfNeeded();
    ASSERT_TRUE(runUntil([] { return !KWSync::instance->running(); }));
    EXPECT_EQ(server.requests().size(), 1u);

    KWSync::_host = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort());
    KWSync::getSaveIfNeeded();
    // Shows that the failure with status 500 left the client able to start again.
    EXPECT_TRUE(KWSync::instance->running());
    ASSERT_TRUE(runUntil([] { return !KWSync::instance->running(); }));
}

TEST_F(LoopbackSync, ASlowCodeVerificationRunsOutOfItsBudget) {
    giveIdentity("p42", "ps9", false);
    server.route("/verify_device/vk/p42/123456", {200, R"({"success":"Verified"})", 3000});
    std::vector<bool> answers;
    KWSync::registerCode("123456", [&](bool ok, auto&&...) { answers.push_back(ok); });
    // The request must have reached the server before the clock is run forward, so that the budget
    // runs out while waiting for the answer.
    ASSERT_TRUE(runUntil([&] { return server.waitForRequests(1, 0); }, 2000));
    // Ten seconds pass on the launch clock (the headless host moves it with every frame) before the server
    // answers.
    frames(10 * 60);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(KWSync::instance->running());
    EXPECT_FALSE(RVPlayer::playerRegistered);
}

}  // namespace
