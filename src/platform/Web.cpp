/*
 * Builds HTTP requests, escapes the text that goes into addresses and form bodies, and completes a
 * request once. get and post fill a fresh request and hand it to the virtual start, so the sending
 * is left to the derived class, which ends a request through finish. The two escapers share one
 * set of unreserved characters and differ in whether reserved characters and existing escapes
 * survive.
 */
#include "platform/Web.h"

#include <cctype>

namespace platform {

// _done is set before the callback runs, so the callback sees isDone() as true and a repeated or
// nested finish returns at once.
void WebRequest::finish() {
    if (_done) return;
    _done = true;
    if (!cancelled && onDone) {
        // Moving the callback to a local and clearing the member frees its captures when this
        // block ends; a captured pointer to the request itself would otherwise keep the request
        // alive.
        auto callback = std::move(onDone);
        onDone = nullptr;
        callback(*this);
    }
}

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool isUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool isReserved(unsigned char c) {
    switch (c) {
        case ':':
        case '/':
        case '?':
        case '#':
        case '[':
        case ']':
        case '@':
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

void appendEscaped(std::string& out, unsigned char c) {
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0xF]);
}

}  // namespace

std::string escapeUri(const std::string& uri) {
    std::string out;
    out.reserve(uri.size());
    for (size_t i = 0; i < uri.size(); ++i) {
        const auto c = static_cast<unsigned char>(uri[i]);
        // Only the '%' is copied here, and the two digits follow as unreserved characters. "50%"
        // has no digits after it, so it becomes "50%25".
        if (c == '%' && i + 2 < uri.size() && isHex(uri[i + 1]) && isHex(uri[i + 2])) {
            out.push_back('%');  // already an escape
        } else if (isUnreserved(c) || isReserved(c)) {
            out.push_back(char(c));
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

// Expects raw text: a '%' is escaped too, so "%20" becomes "%2520".
std::string escapeSegment(const std::string& text) {
    // "." and ".." would be read as steps in the path and taken out of the address.
    if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (isUnreserved(c))
            out.push_back(char(c));
        else
            appendEscaped(out, c);
    }
    return out;
}

// Keeps field order and repeated keys. {a, "x y"}, {b, "1&2"} gives "a=x%20y&b=1%262", with a
// space as %20 rather than '+'.
std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) out.push_back('&');
        out += escapeSegment(key);
        out.push_back('=');
        out += escapeSegment(value);
    }
    return out;
}

WebRequestPtr Web::get(const std::string& url, double timeoutSeconds) {
    auto r = std::make_shared<WebRequest>();
    r->method = WebRequest::Method::Get;
    r->url = url;
    r->timeoutSeconds = timeoutSeconds;
    return start(r);
}

WebRequestPtr Web::post(const std::string& url, const FormFields& fields, double timeoutSeconds) {
    auto r = std::make_shared<WebRequest>();
    r->method = WebRequest::Method::Post;
    r->url = url;
    r->fields = fields;
    r->timeoutSeconds = timeoutSeconds;
    return start(r);
}

}  // namespace platform
