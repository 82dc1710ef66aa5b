#include "services/URLScheme.h"

#include <memory>

#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Services.h"

void URLScheme::SetCallback(std::function<void(const std::string&)> cback) {
    if (auto* host = platform::services().host; host && !host->findPersistent("URLScheme"))
        host->addPersistent("URLScheme", std::make_unique<platform::PersistentObject>());
    _urlCallback = std::move(cback);
    DeliverStored();
}

void URLScheme::HandleApplicationPause(bool paused) {
    if (!paused) DeliverStored();
}

void URLScheme::DeliverStored() {
    auto* prefs = platform::services().prefs;
    if (!prefs || !_urlCallback || !prefs->hasKey(StoredUrlKey)) return;
    const std::string url = prefs->getString(StoredUrlKey);
    prefs->deleteKey(StoredUrlKey);
    prefs->flush();
    _urlCallback(url);
}

void URLScheme::Reset() { _urlCallback = nullptr; }
