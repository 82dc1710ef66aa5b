#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sdl/CurlWeb.h"
#include "platform/testing/LoopbackHttpServer.h"

using platform::CurlWeb;
using platform::WebRequestPtr;
using platform::testing::LoopbackHttpServer;

namespace {
// Polls as the frame loop would until the request is done or five seconds pass.
bool pollUntilDone(CurlWeb& web, const WebRequestPtr& r) {
    for (int i = 0; i < 1000 && !r->isDone(); ++i) {
        web.poll();
        if (!r->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return r->isDone();
}
}  // namespace

TEST(CurlWeb, GetAndPostAgainstTheLoopbackServer) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.isRunning());
    server.route("/sync/current_version/vk/abc/", {200, "{\"v\":3}"});
    server.route("/register/", [](const LoopbackHttpServer::Request& r) {
        return LoopbackHttpServer::Reply{200, "got " + r.body};
    });
    CurlWeb web;

    std::thread::id deliveredOn;
    auto get = web.get(server.url("/sync/current_version/vk/abc/?x=1"));
    get->onDone = [&](platform::WebRequest&) { deliveredOn = std::this_thread::get_id(); };
    EXPECT_FALSE(get->isDone());  // never answered inside the call
    ASSERT_TRUE(pollUntilDone(web, get));
    EXPECT_TRUE(get->ok());
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->body, "{\"v\":3}");
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());

    auto post = web.post(server.url("/register/"), {{"email", "a+b@example.com"}, {"name", "Z\xC3\xBCrich & co"}});
    ASSERT_TRUE(pollUntilDone(web, post));
    EXPECT_TRUE(post->ok());
    EXPECT_EQ(post->body, "got email=a%2Bb%40example.com&name=Z%C3%BCrich%20%26%20co");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].target, "/sync/current_version/vk/abc/?x=1");
    EXPECT_EQ(reqs[1].method, "POST");
    EXPECT_EQ(reqs[1].body, "email=a%2Bb%40example.com&name=Z%C3%BCrich%20%26%20co");
    EXPECT_EQ(reqs[1].headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(web.activeCount(), 0u);
}

TEST(CurlWeb, ErrorStatusRefusedConnectionAndTimeOut) {
    LoopbackHttpServer server;
    server.route("/boom", {500, "server broke"});
    server.route("/slow", {200, "late", 3000});
    CurlWeb web;

    auto boom = web.get(server.url("/boom"));
    auto refused = web.get("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort()) + "/x");
    auto slow = web.get(server.url("/slow"), 0.3);
    ASSERT_TRUE(pollUntilDone(web, boom));
    ASSERT_TRUE(pollUntilDone(web, refused));
    ASSERT_TRUE(pollUntilDone(web, slow));

    EXPECT_EQ(boom->status, 500);
    EXPECT_EQ(boom->body, "server broke");
    EXPECT_TRUE(boom->error.empty());
    EXPECT_FALSE(boom->ok());

    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());
    EXPECT_FALSE(refused->timedOut);

    EXPECT_TRUE(slow->timedOut);
    EXPECT_EQ(slow->status, 0);
    EXPECT_FALSE(slow->ok());
}

TEST(CurlWeb, CancelEndsTheRequestWithoutACallback) {
    LoopbackHttpServer server;
    server.route("/slow", {200, "late", 2000});
    CurlWeb web;
    bool called = false;
    auto r = web.get(server.url("/slow"));
    r->onDone = [&](platform::WebRequest&) { called = true; };
    for (int i = 0; i < 500 && server.requests().empty(); ++i) {
        web.poll();
        server.waitForRequests(1, 10);
    }
    ASSERT_EQ(server.requests().size(), 1u);
    web.cancel(r);
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->cancelled);
    EXPECT_EQ(web.activeCount(), 0u);
    web.poll();
    EXPECT_FALSE(called);
    web.cancel(r);  // a second cancel changes nothing
    EXPECT_TRUE(r->cancelled);
}

TEST(CurlWeb, EscapedSegmentsArriveAsOneSegment) {
    LoopbackHttpServer server;
    CurlWeb web;
    auto r = web.get(server.url("/items/" + platform::escapeSegment("a/b?c#d e")));
    ASSERT_TRUE(pollUntilDone(web, r));
    EXPECT_EQ(r->status, 404);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/items/a%2Fb%3Fc%23d%20e");
    auto u = web.get(platform::escapeUri(server.url("/a b/\xC3\xA9")));
    ASSERT_TRUE(pollUntilDone(web, u));
    EXPECT_EQ(server.requests()[1].target, "/a%20b/%C3%A9");
}

TEST(CurlWeb, HttpsToAPlainServerFailsAndNoLimitWaits) {
    LoopbackHttpServer server;
    server.route("/late", {200, "late", 400});
    CurlWeb web;
    auto tls = web.get("https://127.0.0.1:" + std::to_string(server.port()) + "/late", 5);
    auto patient = web.get(server.url("/late"), 0);
    ASSERT_TRUE(pollUntilDone(web, tls));
    EXPECT_FALSE(tls->ok());
    EXPECT_FALSE(tls->error.empty());
    ASSERT_TRUE(pollUntilDone(web, patient));
    EXPECT_TRUE(patient->ok());
    EXPECT_EQ(patient->body, "late");
}
