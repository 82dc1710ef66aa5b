#include "services/KWSync.h"

#include "core/RVPlayer.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/StandIns.h"

void KWSync::pushToServer() {
    const auto& id = RVPlayer::playerID();
    if (!id || id->empty()) return;
    auto* plugin = platform::services().nativeSync;
    if (!plugin) return;
    platform::NativeSync::PushRequest req;
    req.playerId = *id;
    req.playerSalt = RVPlayer::playerSalt().value_or("");
    req.host = _host;
    req.serviceSalt = _ss;
    req.gameId = _gameID;
    req.prefKey = RVPlayer::SaveKey;
    req.meta = "";
    plugin->push(req);
}

std::string KWSync::versionKey() { return std::string("KWSync_") + RVPlayer::SaveKey + "_version"; }

int KWSync::saveVersion() {
    auto* prefs = platform::services().prefs;
    return prefs ? prefs->getInt(versionKey(), 0) : 0;
}

void KWSync::setSaveVersion(int version) {
    if (auto* prefs = platform::services().prefs) prefs->setInt(versionKey(), version);
}

// The requests belong to the sync client's routines, which this build does not have yet; without them
// (and without a configured service address) there is nothing to ask, and nothing visible happens.
void KWSync::getPlayerIDIfNeeded() {}
void KWSync::getSaveIfNeeded() {}

void KWSync::registerCode(const std::string&, const CodeCallback& callback) {
    // No request can be sent, so the one-shot answer is the failure, given at once.
    if (callback) callback(false, std::nullopt, std::nullopt, std::nullopt);
}
