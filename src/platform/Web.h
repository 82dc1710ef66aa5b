#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// One HTTP request and, once done, its reply. Routines wait on isDone(); everything here is read and
// written on the game thread only.
class WebRequest {
public:
    enum class Method { Get, Post };

    Method method = Method::Get;
    std::string url;
    FormFields fields;           // POST only, sent as application/x-www-form-urlencoded
    double timeoutSeconds = 30;  // whole request, connection included; 0 or less: no limit
    // The largest reply body taken, counted after decompression; a longer one fails the request.
    size_t maxBodyBytes = DefaultMaxBodyBytes;
    static constexpr size_t DefaultMaxBodyBytes = 1 << 20;

    bool isDone() const { return _done; }
    // A reply arrived with a 2xx status.
    bool ok() const { return _done && error.empty() && status >= 200 && status < 300; }

    int status = 0;     // HTTP status; 0 when no reply arrived
    std::string body;   // the reply body, also for error statuses
    std::string error;  // why no reply arrived ("cancelled", "timed out", the transport's text); else empty
    bool cancelled = false;
    bool timedOut = false;
    bool tooLarge = false;  // the body passed maxBodyBytes

    // Called once when the request is done (never for a cancelled one), on the game thread.
    std::function<void(WebRequest&)> onDone;

    // For the web implementations: marks the request done and calls onDone.
    void finish();

private:
    bool _done = false;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

class Web {
public:
    virtual ~Web() = default;
    WebRequestPtr get(const std::string& url, double timeoutSeconds = 30);
    WebRequestPtr post(const std::string& url, const FormFields& fields, double timeoutSeconds = 30);
    // Ends a request at once: done, cancelled, no callback. Does nothing to a finished one.
    virtual void cancel(const WebRequestPtr& request) = 0;
    // Called by the host once per frame: hands finished requests over on the game thread.
    virtual void poll() = 0;
    virtual size_t activeCount() const = 0;

protected:
    // Sends a request that get or post has filled in.
    virtual WebRequestPtr start(WebRequestPtr request) = 0;
};

// Percent-encodes what cannot stand in a URI (space, controls, non-ASCII as UTF-8 bytes, "<>\"{}|\\^`"),
// keeping reserved characters such as '/', '?', '&' and existing %-escapes.
std::string escapeUri(const std::string& uri);
// Percent-encodes everything but ASCII letters, digits and "-._~", and the dots of "." and "..", so the
// text stays one path segment or one query value.
std::string escapeSegment(const std::string& text);
// application/x-www-form-urlencoded body of the fields.
std::string formEncode(const FormFields& fields);

}  // namespace platform
