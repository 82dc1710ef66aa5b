/*
 * Runs a cpp-httplib server on a thread of its own and lets a test script its replies and inspect
 * what arrived. start() installs the handlers, binds the port and waits for the listener; a GET or
 * POST is then recorded, matched to a handler by replyFor() and answered, with the chosen fault
 * shaping the body. Routes and recorded requests are shared between the test and the server's
 * threads under _mutex, while _stopping cuts waits and unfinished bodies short so that the
 * destructor can join.
 */
#include "platform/testing/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <chrono>

namespace platform::testing {

struct LoopbackHttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
};

namespace {

// The BIO reads the string in place, so pem must outlive it. Gives null when the text does not
// parse; otherwise the caller owns the certificate.
X509* readCert(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return cert;
}

EVP_PKEY* readKey(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return key;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() : _impl(std::make_unique<Impl>()) { start(nullptr); }

LoopbackHttpServer::LoopbackHttpServer(const TestCertificate& certificate) : _impl(std::make_unique<Impl>()) {
    start(&certificate);
}

// Leaves _port at 0, and so isRunning() false, when the certificate, the bind or the listener
// fails.
void LoopbackHttpServer::start(const TestCertificate* certificate) {
    if (certificate) {
        _tls = true;
        X509* cert = readCert(certificate->certPem);
        EVP_PKEY* key = readKey(certificate->keyPem);
        if (cert && key) _impl->server = std::make_unique<httplib::SSLServer>(cert, key);
        // The server's context holds its own references.
        X509_free(cert);
        EVP_PKEY_free(key);
    } else {
        _impl->server = std::make_unique<httplib::Server>();
    }
    httplib::Server* s = _impl->server.get();
    if (!s || !s->is_valid()) return;

    const auto toRequest = [](const httplib::Request& in) {
        Request req;
        req.method = in.method;
        req.target = in.target;
        req.body = in.body;
        for (const auto& [name, value] : in.headers) {
            std::string lower = name;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            req.headers[lower] = value;
        }
        return req;
    };
    // Every request is recorded, whatever its method (a proxy tunnel's CONNECT too); GET and POST are
    // recorded with their bodies, which are read only after this point, and answered.
    s->set_pre_routing_handler([this, toRequest](const httplib::Request& in, httplib::Response&) {
        if (in.method != "GET" && in.method != "POST") record(toRequest(in));
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handle = [this, toRequest](const httplib::Request& in, httplib::Response& out) {
        const Request req = toRequest(in);
        // Recorded before the delay and the fault, so waitForRequests() can return while the
        // client still waits for its reply.
        record(req);
        const Reply reply = replyFor(req);
        if (!waitOrStop(reply.delayMs)) return;
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers) out.set_header(name, value);
        const auto body = std::make_shared<std::string>(reply.body);
        switch (reply.fault) {
            case Fault::None:
                out.set_content(*body, reply.contentType);
                break;
            case Fault::Stall:
                // 1 << 30 ms is about twelve days, so in practice only the destructor ends this
                // wait.
                waitOrStop(1 << 30);
                // Going down: drop the connection rather than answer after all.
                out.set_content_provider(1, reply.contentType,
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                break;
            case Fault::CutMidReply:
                // The full size is announced, then returning false ends the transfer: of a 10-byte
                // body 5 bytes are sent.
                out.set_content_provider(body->size(), reply.contentType,
                                         [body](size_t, size_t, httplib::DataSink& sink) {
                                             sink.write(body->data(), body->size() / 2);
                                             return false;
                                         });
                break;
            case Fault::Drip:
                // httplib calls the provider again with a growing offset until the full length is
                // sent, so a 3-byte body at 50 ms takes about 150 ms. The wait before each byte
                // lets a shutdown break in.
                out.set_content_provider(
                    body->size(), reply.contentType,
                    [this, body, ms = reply.dripMs](size_t offset, size_t, httplib::DataSink& sink) {
                        return waitOrStop(ms) && sink.write(body->data() + offset, 1);
                    });
                break;
            case Fault::Endless: {
                // Repeating the body up to at least 64 KiB keeps the writes large: "abc" gives
                // 65538 bytes. An empty body needs the "0", or the loop would never end.
                auto chunk = std::make_shared<std::string>();
                while (chunk->size() < 64 * 1024) *chunk += body->empty() ? std::string("0") : *body;
                out.set_chunked_content_provider(
                    reply.contentType, [this, chunk](size_t, httplib::DataSink& sink) {
                        return !_stopping && sink.write(chunk->data(), chunk->size());
                    });
                break;
            }
        }
    };
    s->Get(".*", handle);
    s->Post(".*", handle);
    // One request per connection, as a short-lived test server wants: nothing idles when it stops.
    s->set_keep_alive_max_count(1);
    s->set_keep_alive_timeout(1);
    const int port = s->bind_to_any_port("127.0.0.1");
    if (port <= 0) return;
    _thread = std::thread([s] { s->listen_after_bind(); });
    // stop() only reaches a server that already listens: wait for it (bounded) before handing out the port.
    for (int i = 0; i < 2000 && !s->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (s->is_running()) _port = port;
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Set before stop() and join(), because handlers sleeping in waitOrStop() would otherwise hold
    // up the join until their time is up.
    _stopping = true;
    if (_thread.joinable()) {
        _impl->server->stop();
        _thread.join();
    }
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackHttpServer::route(const std::string& path, Reply reply) {
    route(path, [reply](const Request&) { return reply; });
}

// May be called while the server runs; a second call for the same path replaces the first handler.
void LoopbackHttpServer::route(const std::string& path, std::function<Reply(const Request&)> handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _routes[path] = std::move(handler);
}

void LoopbackHttpServer::fallback(Reply reply) {
    fallback([reply](const Request&) { return reply; });
}

void LoopbackHttpServer::fallback(std::function<Reply(const Request&)> handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _fallback = std::move(handler);
}

void LoopbackHttpServer::record(const Request& req) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back(req);
    }
    _arrived.notify_all();
}

LoopbackHttpServer::Reply LoopbackHttpServer::replyFor(const Request& req) {
    // Copied out under the lock and called without it, so a handler may itself call route() or
    // requests() without deadlocking on _mutex.
    std::function<Reply(const Request&)> handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // "/a?x=1" is looked up as "/a"; without a '?', find() gives npos and substr() keeps the
        // whole target.
        const std::string path = req.target.substr(0, req.target.find('?'));
        if (auto it = _routes.find(path); it != _routes.end())
            handler = it->second;
        else
            handler = _fallback;
    }
    if (!handler) return Reply{404, "not found"};
    return handler(req);
}

// Returns false when the server is stopping, true when the time has passed. Sleeping at most 5 ms
// at a time lets a stop be noticed soon, and an ms of 0 does not sleep at all.
bool LoopbackHttpServer::waitOrStop(int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!_stopping && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
    return !_stopping;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

// n counts from construction, not from this call, so requests that arrived earlier count too.
bool LoopbackHttpServer::waitForRequests(size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(_mutex);
    return _arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return _requests.size() >= n; });
}

int LoopbackHttpServer::unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    // The zeroed address asks for port 0, which makes the system choose a free one; getsockname()
    // tells which. A failure gives 0.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

std::string LoopbackHttpServer::gzipOfZeros(size_t bytes) {
    z_stream zs{};
    // 15 is the largest window, and the added 16 selects a gzip wrapper instead of a zlib one.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buf[1 << 16];
    size_t left = bytes;
    int flush = Z_NO_FLUSH;
    // Runs at least once, so 0 bytes still gives a complete gzip stream. 2.5 MiB goes in as 1, 1
    // and 0.5 MiB, the last with Z_FINISH.
    do {
        const size_t n = std::min(left, zeros.size());
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        zs.avail_in = uInt(n);
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate() may have more to give, so it is called again until
        // some room is left.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf);
            zs.avail_out = sizeof buf;
            deflate(&zs, flush);
            out.append(buf, sizeof buf - zs.avail_out);
        } while (zs.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&zs);
    return out;
}

}  // namespace platform::testing
