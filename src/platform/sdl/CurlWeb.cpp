#include "platform/sdl/CurlWeb.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <type_traits>

namespace platform {

// Stays at one heap address while its handle lives, since libcurl reaches body, errorText and
// postData through pointers. A null easy marks a request that never started.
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
    // The body never grows past maxBody, so the subtraction cannot wrap. With a cap of 100 and 90
    // bytes kept, 10 more fit and 11 stop the transfer.
    if (n > t->maxBody - t->body.size()) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

std::string lowerCase(std::string s) {
    // tolower() is undefined for negative values other than EOF, which a plain char may hold.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// libcurl, and the two dozen libraries it brings, are loaded when the first request is made instead of
// with the program: most runs make none (the online services stay off until they are set up), and
// loading them cost every start 3 to 4 ms.
struct CurlLibrary {
    bool loaded = false;
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;
};

const CurlLibrary& lib() {
    static const CurlLibrary loaded = [] {
        CurlLibrary l;
        void* so = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!so) return l;
        bool all = true;
        const auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(so, name));
            all = all && fn;
        };
        find(l.global_init, "curl_global_init");
        find(l.easy_init, "curl_easy_init");
        find(l.easy_cleanup, "curl_easy_cleanup");
        find(l.easy_setopt, "curl_easy_setopt");
        find(l.easy_getinfo, "curl_easy_getinfo");
        find(l.easy_strerror, "curl_easy_strerror");
        find(l.multi_init, "curl_multi_init");
        find(l.multi_cleanup, "curl_multi_cleanup");
        find(l.multi_add_handle, "curl_multi_add_handle");
        find(l.multi_remove_handle, "curl_multi_remove_handle");
        find(l.multi_perform, "curl_multi_perform");
        find(l.multi_info_read, "curl_multi_info_read");
        find(l.url, "curl_url");
        find(l.url_set, "curl_url_set");
        find(l.url_get, "curl_url_get");
        find(l.url_cleanup, "curl_url_cleanup");
        find(l.free, "curl_free");
        // Kept loaded for the rest of the process, as a linked library would be.
        l.loaded = all && l.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return l;
    }();
    return loaded;
}

// Whether this libcurl names a bundle file of the system's certificates. curl keeps the certificate
// store it built for later requests only when the store comes from that one file; the hashed
// directory it also consults by default holds the same certificates and would make every request
// read them again (tens of milliseconds of the frame).
bool hasDefaultBundle(CURL* easy) {
    static const bool has = [easy] {
        char* file = nullptr;
        return lib().easy_getinfo(easy, CURLINFO_CAINFO, &file) == CURLE_OK && file && *file;
    }();
    return has;
}

}  // namespace

CurlWeb::CurlWeb() = default;

void* CurlWeb::multi() {
    if (!_multi && lib().loaded) _multi = lib().multi_init();
    return _multi;
}

CurlWeb::~CurlWeb() {
    // Requests refused before they started hold no handle (and may come without the library).
    for (auto& [easy, t] : _active) {
        if (!t->easy) continue;
        lib().multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
        lib().easy_cleanup(t->easy);
    }
    _active.clear();
    if (_multi) lib().multi_cleanup(static_cast<CURLM*>(_multi));
}

bool CurlWeb::addressAllowed(const std::string& url) const {
    if (!lib().loaded) return false;
    CURLU* u = lib().url();
    if (!u) return false;
    bool allowed = false;
    char* scheme = nullptr;
    char* host = nullptr;
    // No scheme guessing: an address without one (a base setting left empty) is no address.
    if (lib().url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        lib().url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        lib().url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string s = lowerCase(scheme), h = lowerCase(host);
        allowed = s == "https" ||
                  (_plainLoopback && s == "http" && (h == "127.0.0.1" || h == "[::1]" || h == "localhost"));
    }
    lib().free(scheme);
    lib().free(host);
    lib().url_cleanup(u);
    return allowed;
}

WebRequestPtr CurlWeb::refuse(WebRequestPtr request, const std::string& why) {
    // Still handed over on a later frame's poll, never inside the caller.
    auto t = std::make_unique<Transfer>();
    request->error = why;
    t->request = request;
    // With no handle to serve as the key, the Transfer's own address is used, which is unique
    // while it lives.
    _active.emplace(t.get(), std::move(t));
    return request;
}

WebRequestPtr CurlWeb::start(WebRequestPtr request) {
    if (!lib().loaded) return refuse(request, "the web library (libcurl.so.4) cannot be loaded");
    if (!addressAllowed(request->url)) return refuse(request, "refused: not an https address");
    CURL* easy = lib().easy_init();
    if (!multi() || !easy) {
        if (easy) lib().easy_cleanup(easy);
        return refuse(request, "could not start the request");
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->easy = easy;
    t->maxBody = request->maxBodyBytes;
    lib().easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    lib().easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    lib().easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    lib().easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    lib().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    lib().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    lib().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_extraAuthority.empty()) {
        curl_blob blob{const_cast<char*>(_extraAuthority.data()), _extraAuthority.size(), CURL_BLOB_COPY};
        lib().easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    } else if (!_authorityFile.empty() || hasDefaultBundle(easy)) {
        // Read on the first request and kept (in the multi handle) for the rest of the process.
        if (!_authorityFile.empty()) lib().easy_setopt(easy, CURLOPT_CAINFO, _authorityFile.c_str());
        lib().easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        lib().easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, -1L);
    }
    lib().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, _plainLoopback ? "http,https" : "https");
    // A redirect never leaves https, whatever the first address was.
    lib().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    lib().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    lib().easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    lib().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    lib().easy_setopt(easy, CURLOPT_USERAGENT, "Railvane/" RAILVANE_VERSION);
    if (request->timeoutSeconds > 0)
        lib().easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, long(request->timeoutSeconds * 1000.0)));
    if (request->method == WebRequest::Method::Post) {
        t->postData = formEncode(request->fields);
        lib().easy_setopt(easy, CURLOPT_POST, 1L);
        lib().easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(t->postData.size()));
        lib().easy_setopt(easy, CURLOPT_POSTFIELDS, t->postData.c_str());
    }
    lib().easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    lib().multi_add_handle(static_cast<CURLM*>(_multi), easy);
    _active.emplace(easy, std::move(t));
    return request;
}

void CurlWeb::cancel(const WebRequestPtr& request) {
    if (!request || request->isDone()) return;
    for (auto it = _active.begin(); it != _active.end(); ++it) {
        if (it->second->request != request) continue;
        if (CURL* easy = it->second->easy) {
            lib().multi_remove_handle(static_cast<CURLM*>(_multi), easy);
            lib().easy_cleanup(easy);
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
        lib().multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = lib().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            auto it = _active.find(easy);
            if (it == _active.end()) continue;
            Transfer& t = *it->second;
            WebRequest& r = *t.request;
            const CURLcode code = msg->data.result;
            if (code == CURLE_OK) {
                long status = 0;
                lib().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                r.status = int(status);
                r.body = std::move(t.body);
            } else if (t.tooLarge) {
                r.tooLarge = true;
                r.error = "reply too large";
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                r.timedOut = true;
                r.error = "timed out";
            } else {
                r.error = t.errorText[0] ? t.errorText : lib().easy_strerror(code);
            }
            finished.push_back(t.request);
            lib().multi_remove_handle(multi, easy);
            lib().easy_cleanup(easy);
            _active.erase(it);
        }
    }
    // Callbacks last: they may start or cancel requests.
    for (auto& r : finished) r->finish();
}

}  // namespace platform
