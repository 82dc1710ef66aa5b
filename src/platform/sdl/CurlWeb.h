#pragma once
#include <map>
#include <string>

#include "platform/Web.h"

namespace platform {

// HTTP on libcurl's multi interface: requests run while the game runs, poll() (once per frame, on the
// game thread) moves them on without blocking and hands finished ones over. Only https is spoken,
// certificates and host names are always verified, and a reply body past the request's cap fails it.
class CurlWeb : public Web {
public:
    CurlWeb();
    ~CurlWeb() override;
    CurlWeb(const CurlWeb&) = delete;
    CurlWeb& operator=(const CurlWeb&) = delete;

    void cancel(const WebRequestPtr& request) override;
    void poll() override;
    size_t activeCount() const override { return _active.size(); }

    // For tests against a server of their own, never set by the program: plain http to 127.0.0.1,
    // ::1 and localhost is allowed too.
    void allowPlainLoopback(bool allow) { _plainLoopback = allow; }
    // For tests: certificates signed by this authority (PEM) are trusted, in place of the system's.
    void trustAuthority(const std::string& pem) { _extraAuthority = pem; }
    // For tests and benchmarks: the authorities of this bundle file are trusted in place of the system's,
    // read on the first request and kept as the system's are.
    void trustAuthorityFile(const std::string& file) { _authorityFile = file; }

    // Whether an address may be asked at all: https, or plain loopback http when allowed.
    bool addressAllowed(const std::string& url) const;

    struct Transfer;  // one request under way

private:
    WebRequestPtr start(WebRequestPtr request) override;
    WebRequestPtr refuse(WebRequestPtr request, const std::string& why);
    // The multi handle, made with the first request.
    void* multi();

    void* _multi = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> _active;  // by easy handle
    bool _plainLoopback = false;
    std::string _extraAuthority;
    std::string _authorityFile;
};

}  // namespace platform
