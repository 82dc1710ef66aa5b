#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "ServicesWorld.h"
#include "platform/sdl/CurlWeb.h"
#include "platform/testing/LoopbackHttpServer.h"

// The services world over the real HTTP stack against the loopback test server, which serves both the
// sync service (at its root) and the gift service (under /gifts/).
class LoopbackWorld : public ServicesWorld {
protected:
    using Server = platform::testing::LoopbackHttpServer;
    Server server;
    platform::CurlWeb curl;

    LoopbackWorld() {
        curl.allowPlainLoopback(true);
        platform::services().web = &curl;
        KWSync::_host = server.url("");
        RVGiftClient::_giftHost = server.url("/gifts/");
    }
    ~LoopbackWorld() override { platform::services().web = &services.web; }

    // Frames until the condition holds, giving the server's threads time to answer.
    bool runUntil(const std::function<bool()>& done, int ms = 5000) {
        for (int i = 0; i < ms / 5; ++i) {
            if (done()) return true;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Frames until no request is under way and no routine waits, a few frames in a row.
    bool settle() {
        int quiet = 0;
        return runUntil([&] {
            quiet = curl.activeCount() == 0 && host.routineCount() == 0 ? quiet + 1 : 0;
            return quiet >= 3;
        });
    }

    static bool under(const std::string& target, const std::string& prefix) {
        return target.rfind(prefix, 0) == 0;
    }
    size_t requestsUnder(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += under(r.target, prefix);
        return n;
    }
    static Server::Reply json(const std::string& body) { return {200, body, 0, "application/json"}; }
};
