#include "services/KWSync.h"

#include "core/RVPlayer.h"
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
