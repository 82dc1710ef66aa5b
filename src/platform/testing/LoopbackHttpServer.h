#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/testing/TestCertificates.h"

namespace platform::testing {

// An HTTP/1.1 server on 127.0.0.1 and a port the system picks, plain or over TLS, for testing web
// clients against well-behaved and misbehaving servers. Replies are scripted by path (the request
// target without its query, as sent, escapes kept); anything else gets 404.
class LoopbackHttpServer {
public:
    // How a reply misbehaves.
    enum class Fault {
        None,
        Stall,        // reads the request and never answers, until the server stops
        CutMidReply,  // promises the whole body, sends half of it and drops the connection
        Drip,         // sends the body one byte at a time, dripMs apart
        Endless,      // a chunked body (the body repeated) that never ends
    };
    struct Reply {
        int status = 200;
        std::string body;
        int delayMs = 0;  // wait before answering
        std::string contentType = "text/plain";
        Fault fault = Fault::None;
        int dripMs = 50;
        std::vector<std::pair<std::string, std::string>> headers = {};  // sent as well, e.g. Content-Encoding
    };
    struct Request {
        std::string method;
        std::string target;                          // path and query as sent
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };

    // Plain HTTP.
    LoopbackHttpServer();
    // HTTPS with this certificate.
    explicit LoopbackHttpServer(const TestCertificate& certificate);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool isRunning() const { return _port > 0; }
    int port() const { return _port; }
    bool tls() const { return _tls; }
    std::string url(const std::string& path) const;  // "http(s)://127.0.0.1:PORT" + path

    void route(const std::string& path, Reply reply);
    // A reply made from the request (called on one of the server's threads).
    void route(const std::string& path, std::function<Reply(const Request&)> handler);
    // The reply for every path without a route of its own (404 unless set).
    void fallback(Reply reply);
    void fallback(std::function<Reply(const Request&)> handler);
    std::vector<Request> requests() const;
    // Waits until n requests have arrived or the time is up.
    bool waitForRequests(size_t n, int timeoutMs) const;

    // A port on which nothing listens (bound, then closed), for refused connections.
    static int unusedPort();
    // A gzip stream of that many zero bytes, for replies that unpack far beyond their size.
    static std::string gzipOfZeros(size_t bytes);

private:
    struct Impl;
    void start(const TestCertificate* certificate);
    void record(const Request& req);
    Reply replyFor(const Request& req);
    bool waitOrStop(int ms) const;

    std::unique_ptr<Impl> _impl;
    int _port = 0;
    bool _tls = false;
    std::atomic<bool> _stopping{false};
    std::thread _thread;
    mutable std::mutex _mutex;
    mutable std::condition_variable _arrived;
    std::map<std::string, std::function<Reply(const Request&)>> _routes;
    std::function<Reply(const Request&)> _fallback;
    std::vector<Request> _requests;
};

}  // namespace platform::testing
