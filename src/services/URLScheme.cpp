/*
 * Brings deep links to a single callback. A link comes in directly through onOpenUrl or waits in
 * the preferences, where checkUrl looks for it when the callback is set and at each resume. Either
 * way, one longer than MaxUrlLength is dropped.
 */
#include "services/URLScheme.h"

#include <cstdio>
#include <memory>

#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Services.h"

namespace {

bool readable(const std::string& url) {
    if (url.size() <= URLScheme::MaxUrlLength) return true;
    // Only the size is printed, so the link's content stays out of the output.
    std::fprintf(stderr, "railvane: deep link of %zu bytes dropped\n", url.size());
    return false;
}

}  // namespace

void URLScheme::SetCallback(std::function<void(const std::string&)> cback) {
    if (auto* host = platform::services().host; host && !host->findPersistent(ObjectName))
        host->addPersistent(ObjectName, std::make_unique<platform::PersistentObject>());
    _urlCallback = std::move(cback);
    checkUrl();
}

void URLScheme::HandleApplicationPause(bool paused) {
    if (!paused) checkUrl();
}

void URLScheme::checkUrl() {
    auto* prefs = platform::services().prefs;
    // Without a callback the stored link is left where it is, to be delivered once SetCallback
    // runs.
    if (!prefs || !_urlCallback || !prefs->hasKey(StoredUrlKey)) return;
    const std::string url = prefs->getString(StoredUrlKey);
    // Consumed before the callback runs, so a link is never delivered twice.
    prefs->deleteKey(StoredUrlKey);
    // Written out before the callback, so a crash inside it does not bring the same link back at
    // the next launch.
    prefs->flush();
    if (readable(url)) _urlCallback(url);
}

void URLScheme::onOpenUrl(const std::string& url) {
    if (_urlCallback && readable(url)) _urlCallback(url);
}

void URLScheme::Reset() { _urlCallback = nullptr; }
