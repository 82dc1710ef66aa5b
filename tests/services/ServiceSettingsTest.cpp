/*
 * Runs the service settings file through reading, checking and applying, with a real file in a
 * folder of its own. Read turns the file into settings or a problem text, and apply() copies the
 * settings into the static fields of the sync, gift and ad code. Those fields outlive a test, so
 * the fixture applies empty settings at the end. One test goes on to a real signed request against
 * a loopback server; the other compares what different texts switch on.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ServicesWorld.h"
#include "platform/sdl/CurlWeb.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/TestCertificates.h"
#include "services/ServiceSettings.h"

namespace fs = std::filesystem;

namespace {

using platform::testing::LoopbackHttpServer;
using platform::testing::TestAuthority;

class ServiceSettingsFile : public ServicesWorld {
protected:
    // The process id keeps test processes that run side by side out of each other's folder. file
    // is built from dir and so has to be declared after it.
    const fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("settings-" + std::to_string(::getpid()));
    const fs::path file = dir / ServiceSettings::FileName;

    ServiceSettingsFile() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ServiceSettingsFile() override {
        ServiceSettings{}.apply();
        fs::remove_all(dir);
    }
    void write(const std::string& text, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the mode is set and the file is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        fs::permissions(file, mode);
    }
};

TEST_F(ServiceSettingsFile, AFreshDataFolderWithSettingsSendsTheSyncClientToItsHost) {
    LoopbackHttpServer server(TestAuthority::shared().loopback());
    ASSERT_TRUE(server.isRunning());
    platform::CurlWeb curl;
    // The server's certificate comes from the test authority, which curl would not know otherwise.
    curl.trustAuthority(TestAuthority::shared().pem());
    platform::services().web = &curl;
    const std::string salt = "file-salt-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
    write(R"({"sync_host":")" + server.url("/") + R"(","sync_salt":")" + salt + R"(","ads_key":"0a1b2c3d"})");

    std::string problem;
    const auto settings = ServiceSettings::Read(file, problem);
    ASSERT_TRUE(settings) << problem;
    EXPECT_TRUE(problem.empty()) << problem;
    settings->apply();
    // The file's address ends in a slash and the applied one does not, since the sync paths bring
    // their own.
    EXPECT_EQ(KWSync::_host, server.url(""));
    EXPECT_EQ(KWAdManager::adID, "0a1b2c3d");
    EXPECT_FALSE(RVGiftClient::configured());

    // A new install asks the file's host for an identity, signed with the file's salt.
    KWSync::getPlayerIDIfNeeded();
    // Frames drive the client while the sleeps give the server time. After 1000 rounds, at least
    // two seconds, the loop gives up and the count below fails.
    for (int i = 0; i < 1000 && server.requests().empty(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // curl is local to this test, so the fixture's web goes back before the checks below, which
    // leave the test at once on failure.
    platform::services().web = &services.web;
    ASSERT_EQ(server.requests().size(), 1u);
    const auto seg = segments(server.requests()[0].target, "/register/");
    ASSERT_EQ(seg.size(), 4u);
    EXPECT_EQ(seg[0], "vk");
    // A new install has no player salt yet, so only the path values and the file's salt go into
    // the digest.
    EXPECT_EQ(seg[3], md5("vk/" + seg[1] + "/" + seg[2] + salt));
}

TEST_F(ServiceSettingsFile, WhatTheFileHoldsAndWhenItCounts) {
    std::string problem;
    // No file: everything off, and nothing to say.
    EXPECT_FALSE(ServiceSettings::Read(file, problem));
    // A missing file and a bad one both give no settings; only the problem text tells them apart.
    EXPECT_TRUE(problem.empty());
    ServiceSettings{}.apply();
    EXPECT_FALSE(KWSync::configured());
    EXPECT_FALSE(RVGiftClient::configured());

    // Readable by others: closed to them, then read.
    write(R"({"gift_host":"https://gifts.example.test","gift_salt":"secret-gift-salt"})",
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    auto s = ServiceSettings::Read(file, problem);
    ASSERT_TRUE(s) << problem;
    EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    // Unlike the sync host, the gift host gains a closing slash.
    EXPECT_EQ(s->giftHost, "https://gifts.example.test/");
    EXPECT_TRUE(s->syncHost.empty());

    struct Case {
        const char* text;
        bool reads;
        bool syncOn, giftOn;
    };
    // Text that is not a JSON object, or a host that is not a string, fails the whole read. A host
    // without https or without its salt is only left empty, and an unknown key changes nothing.
    const std::vector<Case> cases = {
        {"not json", false, false, false},
        {"[]", false, false, false},
        {R"({"sync_host":5,"sync_salt":"secret-sync-salt"})", false, false, false},
        {R"({"sync_host":"http://sync.example.test","sync_salt":"secret-sync-salt"})", true, false, false},
        {R"({"sync_host":"sync.example.test","sync_salt":"secret-sync-salt"})", true, false, false},
        {R"({"sync_host":"https://sync.example.test"})", true, false, false},
        {R"({"sync_host":"https://sync.example.test/","sync_salt":"secret-sync-salt","gift_salt":"secret-gift-salt"})",
         true, true, false},
        {R"({"sync_host":"https://sync.example.test","sync_salt":"secret-sync-salt","other":1})", true, true,
         false},
    };
    for (const auto& c : cases) {
        write(c.text);
        s = ServiceSettings::Read(file, problem);
        EXPECT_EQ(bool(s), c.reads) << c.text;
        if (!s) {
            EXPECT_FALSE(problem.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(!s->syncHost.empty(), c.syncOn) << c.text;
        EXPECT_EQ(!s->giftHost.empty(), c.giftOn) << c.text;
        if (c.syncOn) {
            // Holds for both spellings in the table, with and without the closing slash.
            EXPECT_EQ(s->syncHost, "https://sync.example.test");
        }
        // What is said about the file never repeats a secret.
        EXPECT_EQ(problem.find("secret"), std::string::npos) << problem;
    }
}

}  // namespace
