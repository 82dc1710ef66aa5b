#include "platform/sdl/CurlWeb.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform {

struct CurlWeb::Transfer {
    WebRequestPtr request;
    CURL* easy = nullptr;
    std::string body;
    size_t maxBody = WebRequest::DefaultMaxBodyBytes;
    bool tooLarge = false;
    std::string postData;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

// Bodies arrive here already decompressed, so the cap holds for what the game would keep.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlWeb::Transfer*>(user);
    const size_t n = size * count;
    if (n > t->maxBody - t->body.size()) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

std::string lowerCase(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Whether this libcurl names a bundle file of the system's certificates. curl keeps the certificate
// store it built for later requests only when the store comes from that one file; the hashed
// directory it also consults by default holds the same certificates and would make every request
// read them again (tens of milliseconds of the frame).
bool hasDefaultBundle(CURL* easy) {
    static const bool has = [easy] {
        char* file = nullptr;
        return curl_easy_getinfo(easy, CURLINFO_CAINFO, &file) == CURLE_OK && file && *file;
    }();
    return has;
}

}  // namespace

CurlWeb::CurlWeb() {
    globalInit();
    _multi = curl_multi_init();
}

CurlWeb::~CurlWeb() {
    for (auto& [easy, t] : _active) {
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
        curl_easy_cleanup(t->easy);
    }
    _active.clear();
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

bool CurlWeb::addressAllowed(const std::string& url) const {
    CURLU* u = curl_url();
    if (!u) return false;
    bool allowed = false;
    char* scheme = nullptr;
    char* host = nullptr;
    // No scheme guessing: an address without one (a base setting left empty) is no address.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string s = lowerCase(scheme), h = lowerCase(host);
        allowed = s == "https" ||
                  (_plainLoopback && s == "http" && (h == "127.0.0.1" || h == "[::1]" || h == "localhost"));
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return allowed;
}

WebRequestPtr CurlWeb::refuse(WebRequestPtr request, const std::string& why) {
    // Still handed over on a later frame's poll, never inside the caller.
    auto t = std::make_unique<Transfer>();
    request->error = why;
    t->request = request;
    _active.emplace(t.get(), std::move(t));
    return request;
}

WebRequestPtr CurlWeb::start(WebRequestPtr request) {
    if (!addressAllowed(request->url)) return refuse(request, "refused: not an https address");
    CURL* easy = curl_easy_init();
    if (!_multi || !easy) {
        if (easy) curl_easy_cleanup(easy);
        return refuse(request, "could not start the request");
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->easy = easy;
    t->maxBody = request->maxBodyBytes;
    curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_extraAuthority.empty()) {
        curl_blob blob{const_cast<char*>(_extraAuthority.data()), _extraAuthority.size(), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    } else if (hasDefaultBundle(easy)) {
        // Read on the first request and kept (in the multi handle) for the rest of the process.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, -1L);
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, _plainLoopback ? "http,https" : "https");
    // A redirect never leaves https, whatever the first address was.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Railvane/" RAILVANE_VERSION);
    if (request->timeoutSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, long(request->timeoutSeconds * 1000.0)));
    if (request->method == WebRequest::Method::Post) {
        t->postData = formEncode(request->fields);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(t->postData.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postData.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_multi_add_handle(static_cast<CURLM*>(_multi), easy);
    _active.emplace(easy, std::move(t));
    return request;
}

void CurlWeb::cancel(const WebRequestPtr& request) {
    if (!request || request->isDone()) return;
    for (auto it = _active.begin(); it != _active.end(); ++it) {
        if (it->second->request != request) continue;
        if (CURL* easy = it->second->easy) {
            curl_multi_remove_handle(static_cast<CURLM*>(_multi), easy);
            curl_easy_cleanup(easy);
        }
        _active.erase(it);
        break;
    }
    request->cancelled = true;
    request->error = "cancelled";
    request->finish();
}

void CurlWeb::poll() {
    if (_active.empty()) return;
    std::vector<WebRequestPtr> finished;
    // Requests that could not even start.
    for (auto it = _active.begin(); it != _active.end();) {
        if (!it->second->easy) {
            finished.push_back(it->second->request);
            it = _active.erase(it);
        } else {
            ++it;
        }
    }
    if (_multi) {
        auto* multi = static_cast<CURLM*>(_multi);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            auto it = _active.find(easy);
            if (it == _active.end()) continue;
            Transfer& t = *it->second;
            WebRequest& r = *t.request;
            const CURLcode code = msg->data.result;
            if (code == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                r.status = int(status);
                r.body = std::move(t.body);
            } else if (t.tooLarge) {
                r.tooLarge = true;
                r.error = "reply too large";
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                r.timedOut = true;
                r.error = "timed out";
            } else {
                r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
            }
            finished.push_back(t.request);
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            _active.erase(it);
        }
    }
    // Callbacks last: they may start or cancel requests.
    for (auto& r : finished) r->finish();
}

}  // namespace platform
