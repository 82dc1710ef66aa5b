/*
 * Runs the curl-backed web layer against small HTTP servers, over plain HTTP and over TLS. A test
 * gives a server its routes, starts requests, and then has to poll the web object itself, because
 * a started request does not finish inside the call that made it. Afterwards it compares the
 * request's status, body, error and flags with the requests the server recorded. The certificate
 * tests also count how often a bundle file is opened, so reading it per request would show up.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sdl/CurlWeb.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/TestCertificates.h"

using platform::CurlWeb;
using platform::WebRequestPtr;
using platform::testing::LoopbackHttpServer;
using platform::testing::TestAuthority;
using Fault = LoopbackHttpServer::Fault;

namespace {
// The web layer as the tests use it against their own plain server.
struct LoopbackWeb : CurlWeb {
    // A bare CurlWeb refuses http addresses, even those of this machine, so the plain server could
    // not be reached without this call.
    LoopbackWeb() { allowPlainLoopback(true); }
};

// Polls as the frame loop would until the request is done or five seconds pass.
bool pollUntilDone(CurlWeb& web, const WebRequestPtr& r) {
    // 1000 rounds of 5 ms make up the five seconds; time spent inside poll comes on top. A request
    // that is already done returns true without a single poll.
    for (int i = 0; i < 1000 && !r->isDone(); ++i) {
        web.poll();
        // Checked again so that no sleep follows the poll that finished the request.
        if (!r->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // False means the time ran out. Callers assert on it, since the fields they check next are
    // only meaningful on a finished request.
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
    LoopbackWeb web;

    // A default-made id equals that of no running thread, so the comparison below also fails if
    // the callback was not called at all.
    std::thread::id deliveredOn;
    auto get = web.get(server.url("/sync/current_version/vk/abc/?x=1"));
    // Setting the callback after get has returned is early enough, because the request is handed
    // over by a later poll. It captures locals by reference, so they must outlive the polling.
    get->onDone = [&](platform::WebRequest&) { deliveredOn = std::this_thread::get_id(); };
    EXPECT_FALSE(get->isDone());  // never answered inside the call
    ASSERT_TRUE(pollUntilDone(web, get));
    EXPECT_TRUE(get->ok());
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->body, "{\"v\":3}");
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());

    auto post =
        web.post(server.url("/register/"), {{"email", "a+b@example.com"}, {"name", "Z\xC3\xBCrich & co"}});
    ASSERT_TRUE(pollUntilDone(web, post));
    EXPECT_TRUE(post->ok());
    // Each reserved character is escaped within its value: + becomes %2B, @ becomes %40, a space
    // %20 rather than +, and & becomes %26 so that it cannot start a new field. The two UTF-8
    // bytes of the u with umlaut become %C3%BC.
    EXPECT_EQ(post->body, "got email=a%2Bb%40example.com&name=Z%C3%BCrich%20%26%20co");
    // The GET was waited for before the POST was started, so the order of the two entries is
    // fixed.
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].target, "/sync/current_version/vk/abc/?x=1");
    EXPECT_EQ(reqs[1].method, "POST");
    EXPECT_EQ(reqs[1].body, "email=a%2Bb%40example.com&name=Z%C3%BCrich%20%26%20co");
    EXPECT_EQ(reqs[1].headers.at("content-type"), "application/x-www-form-urlencoded");
    // Finished requests no longer count as active, even while the test still holds them.
    EXPECT_EQ(web.activeCount(), 0u);
}

TEST(CurlWeb, ErrorStatusRefusedConnectionAndTimeOut) {
    LoopbackHttpServer server;
    server.route("/boom", {500, "server broke"});
    // The reply is held back for 3000 ms, ten times the 0.3 s limit given to the request below, so
    // a slow machine does not blur the outcome.
    server.route("/slow", {200, "late", 3000});
    LoopbackWeb web;

    auto boom = web.get(server.url("/boom"));
    // With nobody listening on the port, the connection is turned down at once, which gives an
    // error that is not a timeout.
    auto refused = web.get("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort()) + "/x");
    auto slow = web.get(server.url("/slow"), 0.3);
    // All three requests are under way together and poll takes no request argument, so waiting for
    // one moves the others along too.
    ASSERT_TRUE(pollUntilDone(web, boom));
    ASSERT_TRUE(pollUntilDone(web, refused));
    ASSERT_TRUE(pollUntilDone(web, slow));

    // An error status is still a complete answer: status and body are kept and error stays empty.
    // Callers must use ok() to notice it, not error.
    EXPECT_EQ(boom->status, 500);
    EXPECT_EQ(boom->body, "server broke");
    EXPECT_TRUE(boom->error.empty());
    EXPECT_FALSE(boom->ok());

    // Status 0 means that no answer came. The timedOut flag then tells a slow server from one that
    // could not be reached.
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
    LoopbackWeb web;
    bool called = false;
    auto r = web.get(server.url("/slow"));
    r->onDone = [&](platform::WebRequest&) { called = true; };
    // The cancel is meant to hit a request the server has already received. Polling sends it, and
    // the wait of up to 10 ms gives the server time to record it; 500 rounds bound the loop.
    for (int i = 0; i < 500 && server.requests().empty(); ++i) {
        web.poll();
        server.waitForRequests(1, 10);
    }
    ASSERT_EQ(server.requests().size(), 1u);
    web.cancel(r);
    // Cancelling ends the request within the call, with no poll in between.
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->cancelled);
    EXPECT_EQ(web.activeCount(), 0u);
    // A completion left over from the transfer would be delivered here, so the check on the
    // callback comes after this poll.
    web.poll();
    EXPECT_FALSE(called);
    web.cancel(r);  // a second cancel changes nothing
    EXPECT_TRUE(r->cancelled);
}

TEST(CurlWeb, EscapedSegmentsArriveAsOneSegment) {
    LoopbackHttpServer server;
    LoopbackWeb web;
    // Unescaped, the slash would split the segment, the question mark would start a query and the
    // hash sign would cut off the rest as a fragment.
    auto r = web.get(server.url("/items/" + platform::escapeSegment("a/b?c#d e")));
    ASSERT_TRUE(pollUntilDone(web, r));
    // No route is set for this path, so 404 is the expected answer; the test is about the target
    // the server saw.
    EXPECT_EQ(r->status, 404);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/items/a%2Fb%3Fc%23d%20e");
    // escapeUri works on a whole address: the scheme, the port's colon and the slashes stay, while
    // the space and the two bytes of the accented letter are escaped.
    auto u = web.get(platform::escapeUri(server.url("/a b/\xC3\xA9")));
    ASSERT_TRUE(pollUntilDone(web, u));
    EXPECT_EQ(server.requests()[1].target, "/a%20b/%C3%A9");
}

TEST(CurlWeb, HttpsToAPlainServerFailsAndNoLimitWaits) {
    LoopbackHttpServer server;
    server.route("/late", {200, "late", 400});
    LoopbackWeb web;
    // The server answers in clear text, so the TLS handshake cannot succeed.
    auto tls = web.get("https://127.0.0.1:" + std::to_string(server.port()) + "/late", 5);
    // A limit of 0 means no limit, not an immediate timeout: the answer that comes after 400 ms is
    // still accepted.
    auto patient = web.get(server.url("/late"), 0);
    ASSERT_TRUE(pollUntilDone(web, tls));
    EXPECT_FALSE(tls->ok());
    EXPECT_FALSE(tls->error.empty());
    ASSERT_TRUE(pollUntilDone(web, patient));
    EXPECT_TRUE(patient->ok());
    EXPECT_EQ(patient->body, "late");
}

TEST(CurlWeb, OnlyHttpsLeavesTheProgram) {
    LoopbackHttpServer server;
    server.route("/x", {200, "plain"});
    // Deliberately not a LoopbackWeb, so the plain server's own address has to be refused as well.
    CurlWeb web;
    // Clear text, an address built from an empty base, another scheme: refused before anything is sent.
    const std::vector<std::string> refused = {server.url("/x"), "player/id/1/2/3/abc", "/register/vk/1/2/x",
                                              "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x",
                                              "http://localhost:" + std::to_string(server.port()) + "/x"};
    for (const auto& url : refused) {
        auto r = web.get(url, 2);
        EXPECT_FALSE(r->isDone());  // still handed over on a later poll
        ASSERT_TRUE(pollUntilDone(web, r)) << url;
        EXPECT_FALSE(r->ok()) << url;
        EXPECT_FALSE(r->error.empty()) << url;
    }
    // The 200 ms give a request that slipped out time to arrive; the call returns false if none
    // did.
    EXPECT_FALSE(server.waitForRequests(1, 200));
    EXPECT_TRUE(web.addressAllowed("https://sync.example.test/register/"));
    EXPECT_FALSE(web.addressAllowed("http://sync.example.test/register/"));
    // Tests may speak plain http, but only to this machine.
    web.allowPlainLoopback(true);
    EXPECT_TRUE(web.addressAllowed(server.url("/x")));
    EXPECT_TRUE(web.addressAllowed("http://[::1]:80/x"));
    EXPECT_FALSE(web.addressAllowed("http://sync.example.test/register/"));
    EXPECT_FALSE(web.addressAllowed("http://127.0.0.2/x"));
}

TEST(CurlWeb, TlsTrustsTheTestAuthorityOnlyWhenToldTo) {
    const auto& ca = TestAuthority::shared();
    ASSERT_TRUE(ca.valid());
    // One certificate from the authority that fits the address, one from the same authority for
    // another name, and one signed by itself. The last two each break a different part of the
    // check.
    LoopbackHttpServer good(ca.loopback()), misnamed(ca.otherName()), stranger(ca.selfSigned());
    ASSERT_TRUE(good.isRunning() && misnamed.isRunning() && stranger.isRunning());
    for (auto* s : {&good, &misnamed, &stranger}) s->route("/v", {200, "secret"});

    CurlWeb plain;  // the program's own trust: the test authority means nothing to it
    // This handshake fails before a request is sent, so the single request counted on the good
    // server at the end is the one from the second web object.
    auto untrusted = plain.get(good.url("/v"), 5);
    ASSERT_TRUE(pollUntilDone(plain, untrusted));
    EXPECT_FALSE(untrusted->ok());

    CurlWeb web;
    // Set before the first request, so that every handshake of this object uses it.
    web.trustAuthority(ca.pem());
    auto ok = web.get(good.url("/v"), 5);
    auto wrongName = web.get(misnamed.url("/v"), 5);
    auto selfSigned = web.get(stranger.url("/v"), 5);
    for (auto* r : {&ok, &wrongName, &selfSigned}) ASSERT_TRUE(pollUntilDone(web, *r));
    EXPECT_TRUE(ok->ok());
    EXPECT_EQ(ok->body, "secret");
    EXPECT_FALSE(wrongName->ok());
    EXPECT_FALSE(wrongName->error.empty());
    EXPECT_FALSE(selfSigned->ok());
    EXPECT_FALSE(selfSigned->error.empty());
    // Refused handshakes never got as far as a request.
    EXPECT_EQ(good.requests().size(), 1u);
    EXPECT_TRUE(misnamed.requests().empty());
    EXPECT_TRUE(stranger.requests().empty());
}

// How often a file is opened while it is watched (by anyone: the test keeps the window short). Closes
// are watched too, or the queue would fold repeated opens into one.
class OpenCounter {
public:
    explicit OpenCounter(const std::string& file) {
        // Non-blocking, so that the read in opens() fails once the queue is empty instead of
        // waiting for another event.
        _fd = ::inotify_init1(IN_NONBLOCK);
        if (_fd >= 0) _watch = ::inotify_add_watch(_fd, file.c_str(), IN_OPEN | IN_CLOSE_NOWRITE);
    }
    ~OpenCounter() {
        // Closing the descriptor removes its watch as well.
        if (_fd >= 0) ::close(_fd);
    }
    // Both calls can fail, for instance when the file does not exist. Tests check this first,
    // because a count of 0 would otherwise mean nothing.
    bool ok() const { return _fd >= 0 && _watch >= 0; }
    // Drains the queued events into a running total, so a second call returns all opens since
    // construction, not just the new ones.
    int opens() {
        // The kernel writes whole event records here, so the buffer is aligned for them. Records
        // vary in length: the loop steps over the header plus len bytes of name.
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(_fd, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;
                 p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                if (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) ++_opens;
        return _opens;
    }

private:
    int _fd = -1, _watch = -1, _opens = 0;
};

TEST(CurlWeb, TheSystemsCertificatesAreReadOncePerProcessAndStillChecked) {
    char* bundle = nullptr;
    CURL* probe = curl_easy_init();
    ASSERT_NE(probe, nullptr);
    // Asks libcurl for its built-in bundle path, which may be null. The string belongs to libcurl,
    // so it is copied before the handle is cleaned up.
    curl_easy_getinfo(probe, CURLINFO_CAINFO, &bundle);
    const std::string file = bundle ? bundle : "";
    curl_easy_cleanup(probe);
    if (file.empty() || ::access(file.c_str(), R_OK) != 0)
        GTEST_SKIP() << "this libcurl names no certificate bundle";

    // The test authority is no system authority: every request is refused, after the store was built.
    const auto& ca = TestAuthority::shared();
    LoopbackHttpServer server(ca.loopback());
    ASSERT_TRUE(server.isRunning());
    server.route("/v", {200, "secret"});
    // Starts before the web object exists, so an open in its constructor would be counted as well.
    OpenCounter watch(file);
    ASSERT_TRUE(watch.ok());
    CurlWeb web;
    // A failed handshake leaves no connection to reuse, so each round goes through the certificate
    // check again.
    for (int i = 0; i < 3; ++i) {
        auto r = web.get(server.url("/v"), 5);
        ASSERT_TRUE(pollUntilDone(web, r));
        EXPECT_FALSE(r->ok()) << i;
        EXPECT_FALSE(r->error.empty()) << i;
    }
    // 0 would mean the bundle was not consulted at all, 3 that it was read again for each request.
    EXPECT_EQ(watch.opens(), 1);
    EXPECT_TRUE(server.requests().empty());
}

// A bundle file in place of the system's is read once too, and what it trusts is trusted.
TEST(CurlWeb, AnAuthorityFileIsReadOnceAndTrusted) {
    const auto& ca = TestAuthority::shared();
    // Three servers, so that each request makes a connection (and a handshake) of its own.
    LoopbackHttpServer good[3] = {LoopbackHttpServer(ca.loopback()), LoopbackHttpServer(ca.loopback()),
                                  LoopbackHttpServer(ca.loopback())};
    LoopbackHttpServer stranger(ca.selfSigned());
    ASSERT_TRUE(stranger.isRunning());
    for (auto& g : good) {
        ASSERT_TRUE(g.isRunning());
        g.route("/v", {200, "secret"});
    }
    // The process id keeps test runs going on at the same time from sharing the file.
    const std::string file =
        std::string(RV_BINARY_DIR) + "/tmp/authorities-" + std::to_string(::getpid()) + ".pem";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete, and this
    // open is over before the counter starts.
    std::ofstream(file) << ca.pem();
    OpenCounter watch(file);
    ASSERT_TRUE(watch.ok());
    CurlWeb web;
    web.trustAuthorityFile(file);
    for (int i = 0; i < 3; ++i) {
        auto r = web.get(good[i].url("/v"), 5);
        ASSERT_TRUE(pollUntilDone(web, r));
        EXPECT_TRUE(r->ok()) << i << " " << r->error;
        EXPECT_EQ(r->body, "secret");
    }
    // Trusting one authority must not switch checking off. This fourth handshake also comes before
    // the count, which still has to be 1.
    auto refused = web.get(stranger.url("/v"), 5);
    ASSERT_TRUE(pollUntilDone(web, refused));
    EXPECT_FALSE(refused->ok());
    EXPECT_EQ(watch.opens(), 1);
    std::filesystem::remove(file);
}

// Bodies past the cap fail the request, counted after decompression, plain and over TLS.
TEST(CurlWeb, RepliesPastTheCapFail) {
    const auto& ca = TestAuthority::shared();
    LoopbackHttpServer plainServer, tlsServer(ca.loopback());
    const size_t cap = platform::WebRequest::DefaultMaxBodyBytes;
    // 64 << 20 is 67,108,864 zero bytes. Deflate shrinks such input about a thousandfold, to some
    // 65 KB.
    const std::string bomb = LoopbackHttpServer::gzipOfZeros(64 << 20);
    ASSERT_FALSE(bomb.empty());
    // The packed size has to stay well under the cap; otherwise counting the bytes on the wire
    // would be enough to refuse it.
    ASSERT_LT(bomb.size(), cap / 4);
    for (auto* server : {&plainServer, &tlsServer}) {
        // The limit is inclusive: a body of exactly cap bytes passes, and the next route, one byte
        // longer, fails.
        server->route("/full", {200, std::string(cap, 'a')});
        server->route("/over", {200, std::string(cap + 1, 'a')});
        server->route(
            "/bomb",
            {200, bomb, 0, "application/octet-stream", Fault::None, 0, {{"Content-Encoding", "gzip"}}});
        // This body has no end, so the cap has to stop it while it is still arriving; a check
        // after completion would not get its turn.
        server->route("/endless", {200, "{\"a\":", 0, "application/json", Fault::Endless});
    }
    LoopbackWeb web;
    web.trustAuthority(ca.pem());
    for (auto* server : {&plainServer, &tlsServer}) {
        auto full = web.get(server->url("/full"), 10);
        auto over = web.get(server->url("/over"), 10);
        auto bombed = web.get(server->url("/bomb"), 10);
        auto endless = web.get(server->url("/endless"), 10);
        for (auto* r : {&full, &over, &bombed, &endless}) ASSERT_TRUE(pollUntilDone(web, *r)) << (*r)->url;
        EXPECT_TRUE(full->ok());
        EXPECT_EQ(full->body.size(), cap);
        for (auto* r : {&over, &bombed, &endless}) {
            EXPECT_FALSE((*r)->ok()) << (*r)->url;
            EXPECT_TRUE((*r)->tooLarge) << (*r)->url;
            // What was kept of a refused body stays within the cap too.
            EXPECT_LE((*r)->body.size(), cap);
        }
    }
}
