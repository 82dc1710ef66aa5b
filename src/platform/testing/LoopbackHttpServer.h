#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

// A small HTTP/1.1 server on 127.0.0.1 and a port the system picks, for testing web clients.
// Replies are scripted by path (the request target without its query); anything else gets 404.
class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        int delayMs = 0;  // wait before answering
        std::string contentType = "text/plain";
    };
    struct Request {
        std::string method;
        std::string target;  // path and query as sent
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool isRunning() const { return _listenFd >= 0; }
    int port() const { return _port; }
    std::string url(const std::string& path) const;  // "http://127.0.0.1:PORT" + path

    void route(const std::string& path, Reply reply);
    // A reply made from the request (called on the server's thread).
    void route(const std::string& path, std::function<Reply(const Request&)> handler);
    std::vector<Request> requests() const;
    // Waits until n requests have arrived or the time is up.
    bool waitForRequests(size_t n, int timeoutMs) const;

    // A port on which nothing listens (bound, then closed), for refused connections.
    static int unusedPort();

private:
    void acceptLoop();
    void serve(int fd);

    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptThread;
    mutable std::mutex _mutex;
    mutable std::condition_variable _arrived;
    std::map<std::string, std::function<Reply(const Request&)>> _routes;
    std::vector<Request> _requests;
    std::vector<std::thread> _workers;
};

}  // namespace platform::testing
