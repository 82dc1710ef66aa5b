// Every service client over the real web layer against a loopback server that misbehaves in one way,
// plain and over TLS: nothing crashes or hangs, nothing unverified is granted, nothing twice, every
// waiting caller hears once, and the next request can go out.
#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

#include "ServicesWorld.h"
#include "platform/sdl/CurlWeb.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/TestCertificates.h"
#include "services/KWWebWait.h"

namespace {

using platform::testing::LoopbackHttpServer;
using platform::testing::TestAuthority;
using Fault = LoopbackHttpServer::Fault;
using Reply = LoopbackHttpServer::Reply;

// The order matters: nameOf uses the value as an index into its name table, and allCases counts up
// to BadAmounts. A new kind needs its name at the same position, and one added after BadAmounts is
// not run until the loop's bound moves too.
enum class Kind {
    Down,
    CutMidReply,
    NeverAnswers,
    SlowDrip,
    Status500,
    EmptyBody,
    NotJson,
    WrongTypes,
    BadDigest,
    Duplicates,
    EndlessBody,
    GzipBomb,
    BadAmounts,
};

struct Case {
    Kind kind;
    bool tls;
};

std::string nameOf(const Case& c) {
    static const char* const names[] = {
        "Down",       "CutMidReply", "NeverAnswers", "SlowDrip",    "Status500", "EmptyBody", "NotJson",
        "WrongTypes", "BadDigest",   "Duplicates",   "EndlessBody", "GzipBomb",  "BadAmounts"};
    return std::string(names[int(c.kind)]) + (c.tls ? "Tls" : "Plain");
}
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); }
void PrintTo(const Case& c, std::ostream* os) { *os << nameOf(c); }

// 64 << 20 is 67,108,864 bytes once unpacked. The static builds the packed form on first use and
// later calls reuse it.
const std::string& bomb() {
    static const std::string b = LoopbackHttpServer::gzipOfZeros(64 << 20);
    return b;
}

class FaultSuite : public ServicesWorld, public ::testing::WithParamInterface<Case> {
protected:
    std::unique_ptr<LoopbackHttpServer> server;
    platform::CurlWeb curl;
    RVGiftClient* gifts = nullptr;
    // Read before the constructor body changes the limit, since member initialisers run first, and
    // put back by the destructor so that the case's limit does not reach other tests.
    const double oldLimit = KWWebWait::TimeLimit;
    Kind kind = GetParam().kind;
    // Set by the test while the server may be calling reply from one of its own threads, hence
    // atomic.
    std::atomic<bool> pullPhase{false};

    // One entry per callback, so a comparison with {false} checks two things at once: the caller
    // heard of a failure, and heard once.
    std::vector<bool> sent, details, registered, codes;
    int newSaves = 0;

    FaultSuite() {
        const auto& ca = TestAuthority::shared();
        server = GetParam().tls ? std::make_unique<LoopbackHttpServer>(ca.loopback())
                                : std::make_unique<LoopbackHttpServer>();
        curl.allowPlainLoopback(true);
        curl.trustAuthority(ca.pem());
        platform::services().web = &curl;
        std::string base = server->url("");
        if (kind == Kind::Down)
            base = std::string(GetParam().tls ? "https" : "http") +
                   "://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort());
        KWSync::_host = base;
        RVGiftClient::_giftHost = base + "/gifts/";
        // Where the server stalls, three seconds on the launch clock (the headless host moves it a frame's
        // time per frame, faster than real time here) end each wait. Elsewhere a long limit, so that a loaded
        // machine never turns an answer that does come into a time-out.
        const bool stalls = kind == Kind::NeverAnswers || kind == Kind::SlowDrip;
        KWWebWait::TimeLimit = stalls ? 3 : 120;
        server->fallback([this](const LoopbackHttpServer::Request& r) { return reply(r); });
        gifts = RVGiftClient::Attach();
        RVGiftClient::SignalGiftSent.connect([this](bool ok) { sent.push_back(ok); });
        KWSync::SignalNewSave.connect([this](const std::optional<std::string>&, int) { ++newSaves; });
    }
    ~FaultSuite() override {
        KWWebWait::TimeLimit = oldLimit;
        platform::services().web = &services.web;
    }

    // ---- replies

    static std::vector<std::string> split(const std::string& target, const std::string& prefix) {
        return segments(target.substr(0, target.find('?')), prefix);
    }
    static bool under(const std::string& target, const std::string& prefix) {
        return target.rfind(prefix, 0) == 0;
    }

    static std::string joined(const std::vector<std::string>& entries) {
        std::string s;
        for (const auto& e : entries) s += (s.empty() ? "" : ",") + e;
        return s;
    }

    // Bodies whose content is the fault: signed for the request's own salt where they verify.
    std::string contentBody(const LoopbackHttpServer::Request& r) const {
        const std::string& t = r.target;
        const std::string max = std::to_string(INT32_MAX);
        if (under(t, "/get_items/")) {
            const std::string salt = split(t, "/get_items/").at(2);
            std::vector<std::string> items;
            if (kind == Kind::BadDigest) items = {signedItem("b1", "bux:5", salt, false)};
            if (kind == Kind::Duplicates)
                items = {signedItem("d1", "bux:5", salt, true), signedItem("d1", "bux:5", salt, true)};
            if (kind == Kind::BadAmounts)
                items = {signedItem("a1", "coins:-5", salt, true),
                         signedItem("a2", "crate:" + max, salt, true),
                         signedItem("a3", "crate:" + max, salt, true), signedItem("a4", "bux:0", salt, true)};
            return R"({"success":"Found","gifts":[)" + joined(items) + "]}";
        }
        if (under(t, "/gifts/gift/get_gifts/")) {
            std::vector<std::string> list;
            if (kind == Kind::BadDigest) list = {signedGift("Q1", "Zed", "bux", "7", "1", false)};
            if (kind == Kind::Duplicates)
                list = {signedGift("Q1", "Zed", "bux", "7", "1", true),
                        signedGift("Q1", "Zed", "bux", "7", "1", true)};
            if (kind == Kind::BadAmounts)
                list = {signedGift("Q1", "Zed", "part", "2", "-3", true),
                        signedGift("Q2", "Zed", "part", "2", max, true),
                        signedGift("Q3", "Zed", "part", "2", max, true),
                        signedGift("Q4", "Zed", "coins", max, "1", true),
                        signedGift("Q5", "Zed", "coins", max, "1", true)};
            return R"({"gifts":[)" + joined(list) + "]}";
        }
        if (kind != Kind::BadDigest) return "{}";
        const std::string wrong(32, '0');
        if (under(t, "/sync/current_version/")) return R"({"success":"Found","id":5,"h":")" + wrong + "\"}";
        if (under(t, "/sync/pull/"))
            return R"({"success":"Found","id":5,"data":"[x]9999[x]","h":")" + wrong + "\"}";
        if (under(t, "/player_details/"))
            return R"({"success":"ok","player":{"player_id":"p42","registered":"1","email":"e@x.y","blacklisted":"0",)"
                   R"("saveVersion":"3","h":")" +
                   wrong + "\"}}";
        return "{}";
    }

    Reply reply(const LoopbackHttpServer::Request& r) const {
        // While the pull is under test, the version check before it answers properly.
        if (pullPhase && under(r.target, "/sync/current_version/")) {
            const std::string salt = split(r.target, "/sync/current_version/").at(2);
            return {
                200,
                R"({"success":"Found","id":5,"h":")" + md5("p42" + salt + "5" + "ps9" + ServiceSalt) + "\"}",
                0, "application/json"};
        }
        const std::string plausible =
            R"({"success":"Found","response":"ok","player_id":"x","player_ss":"y","gifts":[]})";
        switch (kind) {
            case Kind::Down:
                return {404, ""};
            case Kind::CutMidReply:
                return {200, plausible + std::string(400, ' '), 0, "application/json", Fault::CutMidReply};
            case Kind::NeverAnswers:
                return {200, plausible, 0, "application/json", Fault::Stall};
            case Kind::SlowDrip:
                return {200, plausible + std::string(200, ' '), 0, "application/json", Fault::Drip, 40};
            case Kind::Status500:
                return {500, plausible, 0, "application/json"};
            case Kind::EmptyBody:
                return {200, ""};
            case Kind::NotJson:
                return {200, "<html><body>Service unavailable</body></html>", 0, "text/html"};
            case Kind::WrongTypes:
                return {200,
                        R"({"success":5,"id":"7","h":1,"data":2,"player_id":3,"player_ss":4,"gifts":{"a":1},)"
                        R"("player":"x","registered":[]})",
                        0, "application/json"};
            case Kind::EndlessBody:
                return {200, "{\"a\":", 0, "application/json", Fault::Endless};
            case Kind::GzipBomb:
                return {200,
                        bomb(),
                        0,
                        "application/octet-stream",
                        Fault::None,
                        0,
                        {{"Content-Encoding", "gzip"}}};
            case Kind::BadDigest:
            case Kind::Duplicates:
            case Kind::BadAmounts:
                return {200, contentBody(r), 0, "application/json"};
        }
        return {404, ""};
    }

    // ---- running

    // Frames until every request has ended (and stayed ended a few frames), with the server's threads
    // given time to answer. False when that takes too long: a hang.
    bool settle(const std::function<bool()>& done = [] { return true; }) {
        // Any activity resets the count, so five idle looks in a row are needed. A finished
        // request may lead to another, as a version check leads to a pull, and a single idle look
        // could fall into the gap between them.
        int quiet = 0;
        // 20000 rounds of at least 2 ms give 40 seconds or more of real time before this counts as
        // a hang.
        for (int i = 0; i < 20000; ++i) {
            quiet = curl.activeCount() == 0 && host.routineCount() == 0 && done() ? quiet + 1 : 0;
            if (quiet >= 5) return true;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

TEST_P(FaultSuite, EveryClientSurvivesAndStaysUsable) {
    if (kind == Kind::GzipBomb) {
        ASSERT_FALSE(bomb().empty());
    }
    // New identities and the friend code.
    KWSync::getPlayerIDIfNeeded();
    gifts->getGiftID();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(RVPlayer::playerID());
    EXPECT_FALSE(RVPlayer::giftID());

    // What runs at start and on resume: version check, items, gifts; and a part sent to a friend.
    giveIdentity("p42", "ps9", true);
    RVPlayer::setGiftID(std::string("AB12"));
    RVSyncItems::Init();
    KWSync::getSaveIfNeeded();
    gifts->checkForGift();
    gifts->sendPart("CD34", 7);
    ASSERT_TRUE(settle([] { return !KWSync::instance->running(); }));
    EXPECT_EQ(sent, std::vector<bool>{false});

    // The requests the player starts, each behind a waiting dialog: each hears exactly once.
    KWSync::getUpdatePlayerDetails([this](bool ok) { details.push_back(ok); });
    ASSERT_TRUE(settle([this] { return !details.empty(); }));
    RVPlayer::playerRegistered = false;
    KWSync::registerEmail("ann@example.com", [this](bool ok, bool) { registered.push_back(ok); });
    ASSERT_TRUE(settle([this] { return !registered.empty(); }));
    KWSync::registerCode("123456", [this](bool ok, auto&&...) { codes.push_back(ok); });
    ASSERT_TRUE(settle([this] { return !codes.empty(); }));
    EXPECT_EQ(details, std::vector<bool>{false});
    EXPECT_EQ(registered, std::vector<bool>{false});
    EXPECT_EQ(codes, std::vector<bool>{false});
    EXPECT_FALSE(RVPlayer::playerRegistered);

    // A pull after a proper version check.
    RVPlayer::playerRegistered = true;
    pullPhase = true;
    KWSync::getSaveIfNeeded();
    ASSERT_TRUE(settle([] { return !KWSync::instance->running(); }));
    EXPECT_EQ(newSaves, 0);
    EXPECT_EQ(RVPlayer::playerID(), "p42");
    EXPECT_EQ(RVPlayer::giftID(), "AB12");

    // Grants: only what verified, once, within the counters.
    if (kind == Kind::Duplicates) {
        // One item id twice is one item; two equal gifts in one reply are two gifts, each granted once
        // however often the service lists them again.
        EXPECT_EQ(RVPlayer::bux(), 50 + 5 + 7 + 7);
        EXPECT_EQ(dialogs().size(), 3u);
    } else if (kind == Kind::BadAmounts) {
        EXPECT_EQ(RVCrates::crateCount(), INT32_MAX);
        EXPECT_EQ(RVParts::partsForEngineID(2).count, INT32_MAX);
        EXPECT_EQ(RVPlayer::coins(), INT32_MAX);
        EXPECT_EQ(RVPlayer::bux(), 50);
    } else {
        EXPECT_EQ(RVPlayer::coins(), 100);
        EXPECT_EQ(RVPlayer::bux(), 50);
        EXPECT_EQ(RVCrates::totalCrateCount(), 0);
        EXPECT_EQ(RVParts::partsForEngineID(2).count, 0);
        EXPECT_TRUE(dialogs().empty());
    }

    // Every client did ask the server (so the nothing-granted checks above say something).
    if (kind != Kind::Down) {
        const auto reqs = server->requests();
        for (const char* path : {"/register/", "/gifts/player/id/", "/sync/current_version/", "/get_items/",
                                 "/gifts/gift/get_gifts/", "/gifts/gift/send_gift/", "/player_details/",
                                 "/register_email/", "/verify_device/", "/sync/pull/"}) {
            const bool asked =
                std::any_of(reqs.begin(), reqs.end(), [&](const auto& r) { return under(r.target, path); });
            EXPECT_TRUE(asked) << path;
        }
    }

    // Free again: the next check and the next registration go out rather than being refused.
    pullPhase = false;
    KWSync::getSaveIfNeeded();
    EXPECT_TRUE(KWSync::instance->running());
    ASSERT_TRUE(settle([] { return !KWSync::instance->running(); }));
    RVPlayer::playerRegistered = false;
    registered.clear();
    KWSync::registerEmail("ann@example.com", [this](bool ok, bool) { registered.push_back(ok); });
    EXPECT_TRUE(registered.empty());
    EXPECT_TRUE(KWSync::instance->running());
    ASSERT_TRUE(settle([this] { return !registered.empty(); }));
}

std::vector<Case> allCases() {
    std::vector<Case> out;
    for (int k = 0; k <= int(Kind::BadAmounts); ++k)
        for (bool tls : {false, true}) out.push_back({Kind(k), tls});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Servers, FaultSuite, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
