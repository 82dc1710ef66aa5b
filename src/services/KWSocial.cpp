/*
 * Starts the game-services sign-in on Android, guarding against repeats with a flag and a named
 * persistent object.
 */
#include "services/KWSocial.h"

#include <memory>

#include "platform/Device.h"
#include "platform/Host.h"
#include "platform/Services.h"
#include "platform/StandIns.h"

void KWSocial::Init(std::function<void(bool)> authenticationCallback) {
    auto& s = platform::services();
    if (_didInit || (s.host && s.host->findPersistent(ObjectName))) return;
    _didInit = true;
    // Connected before signIn, so an immediate answer also reaches it. A failed sign-in raises
    // nothing.
    if (authenticationCallback) HandleSocialAuthentication.connect(std::move(authenticationCallback));
    if (s.host) s.host->addPersistent(ObjectName, std::make_unique<platform::PersistentObject>());
    if (!s.device || s.device->platformName() != "Android" || !s.gameServices) return;
    s.gameServices->signIn([](bool ok) {
        if (ok) HandleSocialAuthentication.raise(true);
    });
}
