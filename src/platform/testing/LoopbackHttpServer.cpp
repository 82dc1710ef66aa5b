#include "platform/testing/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>

namespace platform::testing {

namespace {

const char* reasonOf(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    _listenFd = fd;
    _port = ntohs(addr.sin_port);
    _acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    _stopping = true;
    if (_acceptThread.joinable()) _acceptThread.join();
    if (_listenFd >= 0) ::close(_listenFd);
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        workers.swap(_workers);
    }
    for (auto& w : workers) w.join();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackHttpServer::route(const std::string& path, Reply reply) {
    route(path, [reply](const Request&) { return reply; });
}

void LoopbackHttpServer::route(const std::string& path, std::function<Reply(const Request&)> handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _routes[path] = std::move(handler);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

bool LoopbackHttpServer::waitForRequests(size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(_mutex);
    return _arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return _requests.size() >= n; });
}

int LoopbackHttpServer::unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

void LoopbackHttpServer::acceptLoop() {
    while (!_stopping) {
        pollfd p{_listenFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(_mutex);
        _workers.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void LoopbackHttpServer::serve(int fd) {
    std::string data;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    auto readMore = [&]() {
        pollfd p{fd, POLLIN, 0};
        while (!_stopping) {
            const int r = ::poll(&p, 1, 20);
            if (r < 0) return false;
            if (r == 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, size_t(n));
            return true;
        }
        return false;
    };
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > 1 << 20 || !readMore()) return;
        // Not HTTP at all (a TLS handshake, say): hang up at once.
        if (!std::isupper(static_cast<unsigned char>(data[0]))) return;
    }
    Request req;
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const auto sp1 = first.find(' ');
    const auto sp2 = first.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    req.method = first.substr(0, sp1);
    req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t e = head.find("\r\n", pos);
        if (e == std::string::npos) e = head.size();
        const std::string line = head.substr(pos, e - pos);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            size_t vs = colon + 1;
            while (vs < line.size() && line[vs] == ' ') ++vs;
            req.headers[name] = line.substr(vs);
        }
        pos = e + 2;
    }
    size_t contentLength = 0;
    if (auto it = req.headers.find("content-length"); it != req.headers.end())
        contentLength = size_t(std::strtoull(it->second.c_str(), nullptr, 10));
    while (data.size() - (headerEnd + 4) < contentLength) {
        if (!readMore()) return;
    }
    req.body = data.substr(headerEnd + 4, contentLength);

    Reply reply{404, "not found", 0, "text/plain"};
    std::function<Reply(const Request&)> handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const std::string path = req.target.substr(0, req.target.find('?'));
        if (auto it = _routes.find(path); it != _routes.end()) handler = it->second;
        _requests.push_back(req);
    }
    if (handler) reply = handler(req);
    _arrived.notify_all();
    for (int waited = 0; waited < reply.delayMs && !_stopping; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (_stopping) return;
    const std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) +
                                 "\r\nContent-Type: " + reply.contentType +
                                 "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + reply.body;
    sendAll(fd, response);
}

}  // namespace platform::testing
