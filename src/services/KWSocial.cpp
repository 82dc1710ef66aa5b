#include "services/KWSocial.h"

#include <memory>

#include "platform/Device.h"
#include "platform/Host.h"
#include "platform/Services.h"
#include "platform/StandIns.h"

void KWSocial::Init(std::function<void(bool)> authenticationCallback) {
    if (_didInit) return;
    _didInit = true;
    auto& s = platform::services();
    if (s.host && !s.host->findPersistent("KW Social"))
        s.host->addPersistent("KW Social", std::make_unique<platform::PersistentObject>());
    if (!s.device || s.device->platformName() != "Android" || !s.gameServices) return;
    s.gameServices->signIn([cb = std::move(authenticationCallback)](bool ok) {
        if (ok && cb) cb(true);
    });
}
