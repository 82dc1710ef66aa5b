// A registered player whose cloud copy does not open, with the real game started over the real HTTP stack
// against a loopback sync service: told once, the copy kept aside, its version held, and nothing pushed over
// it until the player says so.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/KWUtils.h"
#include "platform/Services.h"
#include "platform/sdl/CurlWeb.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "services/KWSync.h"
#include "support/GameFixture.h"

namespace {

using Server = platform::testing::LoopbackHttpServer;

class LoopbackCloud : public GameFixture {
protected:
    static inline const std::string Salt = "S3rv1ce-salt.for+tests~only/0123456789abcdefghijklmnopqrstuvwxy";
    Server server;
    platform::CurlWeb curl;
    std::mutex mutex;
    std::string cloud;  // the copy the service holds
    std::atomic<int> version{7};
    std::atomic<int> pulls{0};
    std::string stored;

    LoopbackCloud() {
        curl.allowPlainLoopback(true);
        platform::services().web = &curl;
        KWSync::_host = server.url("");
        KWSync::_ss = Salt;
        server.fallback([this](const Server::Request& r) { return reply(r); });
        stored = block();
        replace(stored, "[b]10[b]", "[b]10[b][pID]p42[pID][pS]ps9[pS][pR]1[pR]");
        // Written with the clock at year 1: the first train's last arrival lies before what a save may hold.
        cloud = stored;
        replace(cloud, "[eL]E[eL][nT]0[nT][l]0[l]", "[eL]E[eL][nT]0[nT][l]-62135596800[l]");
    }
    ~LoopbackCloud() override {
        stop();
        platform::services().web = &services.web;
        KWSync::_host.clear();
        KWSync::_ss.clear();
    }

    static std::string md5(const std::string& s) { return KWUtils::CalculateMD5Hash(s); }
    Server::Reply reply(const Server::Request& r) {
        const auto salt = [&](const std::string& prefix) {
            const std::string rest = r.target.substr(prefix.size());
            return rest.substr(0, rest.find('/'));
        };
        const std::string check = "/sync/current_version/vk/p42/", pull = "/sync/pull/vk/p42/";
        const std::string v = std::to_string(version);
        if (r.target.rfind(check, 0) == 0)
            return {200,
                    R"({"success":"Found","id":)" + v + R"(,"h":")" +
                        md5("p42" + salt(check) + v + "ps9" + Salt) + "\"}",
                    0, "application/json"};
        if (r.target.rfind(pull, 0) == 0) {
            ++pulls;
            std::lock_guard<std::mutex> lock(mutex);
            return {200,
                    R"({"success":"Found","id":)" + v + R"(,"data":")" + cloud + R"(","h":")" +
                        md5("p42" + salt(pull) + v + cloud + "ps9" + Salt) + "\"}",
                    0, "application/json"};
        }
        return {404, ""};
    }

    static bool asked(const RVDialog* d) {
        return d && d->_msg.rfind("Your cloud save could not be read", 0) == 0;
    }
    static int questions() {
        int n = asked(RVDialogQueue::currentDialog());
        for (const auto& d : RVDialogQueue::waitingDialogs()) n += asked(d.get());
        return n;
    }
    // Starts the game (from what the store holds after the first start) and lets its requests run out.
    void launch(const std::optional<std::string>& block) {
        start(block);
        for (int quiet = 0, i = 0; quiet < 5 && i < 2000; ++i) {
            step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            quiet = curl.activeCount() == 0 && host->routineCount() == 0 ? quiet + 1 : 0;
        }
    }
    void relaunch() {
        stop();
        launch(std::nullopt);
    }
    // Answers the dialogs in front of the question with their first button, then the question.
    void answerQuestion(int idx) {
        for (int i = 0; i < 10 && !asked(RVDialogQueue::currentDialog()); ++i) {
            ASSERT_NE(dialog(), nullptr);
            dialog()->button1Clicked(nullptr);
            step(12);
        }
        ASSERT_TRUE(asked(dialog()));
        EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Keep Cloud", "Replace"}));
        if (idx == 0)
            dialog()->button1Clicked(nullptr);
        else
            dialog()->button2Clicked(nullptr);
        step(12);
    }
    size_t pushes() const { return services.nativeSync.pushes().size(); }
};

TEST_F(LoopbackCloud, ACopyThatDoesNotOpenIsKeptAsideAndNotPushedOverUntilThePlayerSaysSo) {
    launch(stored);
    EXPECT_EQ(pulls, 1);
    EXPECT_EQ(questions(), 1);
    // The game on this device plays on; the cloud copy is kept as it came and its version is held.
    EXPECT_EQ(RVPlayer::coins(), 3500);
    EXPECT_EQ(services.prefs.getString("KWSync_RVBLOCK_unreadable"), cloud);
    EXPECT_EQ(KWSync::saveVersion(), 7);
    const size_t before = pushes();
    RVPlayer::saveGame();
    EXPECT_EQ(pushes(), before);

    // The next start pulls nothing and, the question unanswered, asks once more.
    relaunch();
    EXPECT_EQ(pulls, 1);
    EXPECT_EQ(questions(), 1);
    // Replacing it pushes the game on this device at once, and from then on as ever.
    answerQuestion(1);
    EXPECT_EQ(pushes(), before + 1);
    relaunch();
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(pulls, 1);
    RVPlayer::saveGame();
    EXPECT_EQ(pushes(), before + 2);
}

TEST_F(LoopbackCloud, KeepingTheCloudCopyPushesNothingUntilTheServiceHoldsAnother) {
    launch(stored);
    answerQuestion(0);
    const size_t before = pushes();
    RVPlayer::saveGame();
    relaunch();
    EXPECT_EQ(questions(), 0);
    RVPlayer::saveGame();
    EXPECT_EQ(pushes(), before);

    // Another device pushed a copy that opens: it is loaded as ever, and pushes go on.
    {
        std::lock_guard<std::mutex> lock(mutex);
        cloud = stored;
        replace(cloud, "[c]3500[c]", "[c]4321[c]");
    }
    version = 8;
    relaunch();
    EXPECT_EQ(pulls, 2);
    EXPECT_EQ(RVPlayer::coins(), 4321);
    RVPlayer::saveGame();
    EXPECT_GT(pushes(), before);
}

}  // namespace
