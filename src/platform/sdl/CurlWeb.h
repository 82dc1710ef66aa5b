#pragma once
#include <map>

#include "platform/Web.h"

namespace platform {

// HTTP on libcurl's multi interface: requests run while the game runs, poll() (once per frame, on the
// game thread) moves them on without blocking and hands finished ones over. Certificates and host names
// are always verified; only http and https are spoken.
class CurlWeb : public Web {
public:
    CurlWeb();
    ~CurlWeb() override;
    CurlWeb(const CurlWeb&) = delete;
    CurlWeb& operator=(const CurlWeb&) = delete;

    void cancel(const WebRequestPtr& request) override;
    void poll() override;
    size_t activeCount() const override { return _active.size(); }

private:
    struct Transfer;
    WebRequestPtr start(WebRequestPtr request) override;

    void* _multi = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> _active;  // by easy handle
};

}  // namespace platform
