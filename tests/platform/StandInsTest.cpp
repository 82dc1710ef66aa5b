#include <gtest/gtest.h>

#include <filesystem>

#include "platform/StandInAds.h"
#include "platform/StandInNotifications.h"
#include "platform/testing/TestServices.h"

namespace fs = std::filesystem;
using platform::testing::TestServices;

TEST(StandInAds, VideoBecomesAvailableThenOpensRewardsAndCloses) {
    TestServices fx;
    std::vector<std::string> log;
    platform::StandInAds ads({2.0, 3.0});
    ads.setListener({[&] { log.push_back("opened"); }, [&] { log.push_back("closed"); },
                     [&](bool a) { log.push_back(a ? "available" : "unavailable"); },
                     [&](const std::string& p) { log.push_back("rewarded " + p); },
                     [&](const std::string& e) { log.push_back("failed " + e); }});
    ads.show("Progressive");  // not started: fails at once
    ads.start("key", {"rewardedvideo"});
    ads.update();
    // 1.9 s falls short of the 2.0 s load delay; the further 0.2 s makes 2.1 s, and the next
    // update reports the video.
    fx.clock.advance(1.9);
    ads.update();
    EXPECT_FALSE(ads.isAvailable());
    fx.clock.advance(0.2);
    ads.update();
    EXPECT_TRUE(ads.isAvailable());
    ads.show("Progressive");
    ads.update();
    fx.clock.advance(3.0);
    ads.update();
    ads.failNextShow("boom");
    ads.show("Progressive");
    // The order matters as well as the content: the reward must arrive before the close.
    const std::vector<std::string> expect = {
        "failed no video available", "available", "unavailable", "opened",
        "rewarded Progressive",      "closed",    "failed boom"};
    EXPECT_EQ(log, expect);
}

TEST(StandInNotifications, ScheduledListSurvivesARestart) {
    // The process id keeps test processes running at the same time off each other's file.
    const fs::path file = fs::path(RV_BINARY_DIR) / ("notifs-" + std::to_string(::getpid()) + ".json");
    fs::remove(file);
    {
        platform::StandInNotifications n(file);
        // The quotes and percent sign in the body must come back unchanged from the file.
        n.schedule({7, 123456789, "Arrived", "Your train \"Blue\" arrived, 100%", "Open", "arrival",
                    "alarm_icon_large"});
        n.schedule({8, 5, "Gift", "", "", "", ""});
    }
    {
        platform::StandInNotifications n(file);
        ASSERT_EQ(n.pending().size(), 2u);
        EXPECT_EQ(n.pending()[0].body, "Your train \"Blue\" arrived, 100%");
        EXPECT_EQ(n.pending()[0].fireUtcTicks, 123456789);
        EXPECT_EQ(n.pending()[1].id, 8);
        n.cancelAll();
    }
    // A third object reads the file again, so cancelAll() must have reached the disk too.
    EXPECT_TRUE(platform::StandInNotifications(file).pending().empty());
    fs::remove(file);
}

TEST(FakeWeb, AnswersFromTheScript) {
    platform::testing::FakeWeb web;
    web.replyOnce("https://a.example/x", 200, "first", 1);
    web.reply("https://a.example/", 404, "nope");
    web.failWith("https://down.example/", "connection refused");
    int called = 0;
    auto r1 = web.get("https://a.example/x/1");
    // Adding 100 on failure means a total of 1 proves exactly one call, with success.
    r1->onDone = [&](platform::WebRequest& r) { called += r.ok() ? 1 : 100; };
    auto r2 = web.post("https://a.example/x/2", {{"k", "v"}});
    auto r3 = web.get("https://down.example/");
    auto r4 = web.get("https://other.example/");
    web.poll();
    EXPECT_FALSE(r1->isDone());
    // r1 used up the one-time reply, so r2 falls to the broader prefix.
    EXPECT_EQ(r2->status, 404);
    EXPECT_FALSE(r2->ok());
    EXPECT_EQ(r3->error, "connection refused");
    web.poll();
    EXPECT_EQ(r1->body, "first");
    EXPECT_EQ(called, 1);
    // Only r4, which matches no scripted address, is still waiting.
    EXPECT_EQ(web.pending().size(), 1u);
    web.cancel(r4);
    EXPECT_TRUE(r4->isDone() && r4->cancelled);
    EXPECT_EQ(web.requests().size(), 4u);
    EXPECT_EQ(web.requests()[1]->fields[0].second, "v");

    web.respond("https://echo.example/", [](platform::WebRequest& r) {
        r.status = 200;
        r.body = r.url.substr(r.url.rfind('/') + 1);
    });
    auto echo = web.get("https://echo.example/abc");
    web.poll();
    EXPECT_EQ(echo->body, "abc");
}
