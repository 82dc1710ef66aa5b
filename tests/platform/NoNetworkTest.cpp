// The shipped program, run headless, with every request it makes led through a loopback proxy that only
// records: without service settings nothing at all goes out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/testing/LoopbackHttpServer.h"

namespace fs = std::filesystem;
using platform::testing::LoopbackHttpServer;

namespace {

int runProgram(const LoopbackHttpServer& proxy, const fs::path& dataDir) {
    const std::string p = "http://127.0.0.1:" + std::to_string(proxy.port());
    const std::string cmd =
        "env -u no_proxy -u NO_PROXY http_proxy=" + p + " https_proxy=" + p + " ALL_PROXY=" + p +
        " \"" RV_BINARY_DIR "/railvane\" --headless --frames 120 --size 320x180 --data-dir \"" +
        dataDir.string() + "\" > /dev/null 2>&1";
    return std::system(cmd.c_str());
}

}  // namespace

TEST(ShippedProgram, WithoutServiceSettingsNothingGoesOut) {
    const fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("nonet-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    LoopbackHttpServer proxy;
    ASSERT_TRUE(proxy.isRunning());

    ASSERT_EQ(runProgram(proxy, dir / "plain"), 0);
    EXPECT_FALSE(proxy.waitForRequests(1, 300));
    for (const auto& r : proxy.requests()) ADD_FAILURE() << r.method << " " << r.target;

    // The proxy does see a program whose sync service is set up (so the silence above means something):
    // the request for a new identity leaves as a tunnel to the configured host.
    fs::create_directories(dir / "configured");
    const fs::path settings = dir / "configured" / "services.json";
    std::ofstream(settings) << R"({"sync_host":"https://sync.example.test","sync_salt":"s"})";
    fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(runProgram(proxy, dir / "configured"), 0);
    ASSERT_TRUE(proxy.waitForRequests(1, 3000));
    EXPECT_EQ(proxy.requests()[0].method, "CONNECT");
    EXPECT_EQ(proxy.requests()[0].target, "sync.example.test:443");
    fs::remove_all(dir);
}
