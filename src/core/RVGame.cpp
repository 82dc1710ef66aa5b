/*
 * Owns the current cities, tracks and player, and replaces all three together or not at all.
 * LoadStartModel tries the stored save first and falls back to the new-game text; both go through
 * LoadModel, as does ReloadGameData for a later change of game. The constructor publishes the
 * object as the static instance.
 */
#include "core/RVGame.h"

#include "core/RVPlayer.h"
#include "core/model/RVCities.h"
#include "core/model/RVTracks.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "views/RVHudPage.h"

RVGame* RVGame::instance = nullptr;

RVGame::RVGame() { instance = this; }

RVGame::~RVGame() {
    // A newer object may have taken over the instance, and then it must stay.
    if (instance == this) instance = nullptr;
}

bool RVGame::LoadModel(const std::string& block) {
    // New lists become the static instances while the player reads; put the old ones back on failure.
    RVCities* oldCitiesInstance = RVCities::instance;
    RVTracks* oldTracksInstance = RVTracks::instance;
    auto newCities = std::make_unique<RVCities>();
    auto newTracks = std::make_unique<RVTracks>();
    auto player = RVPlayer::Create(block);
    if (!player) {
        RVCities::instance = oldCitiesInstance;
        RVTracks::instance = oldTracksInstance;
        return false;
    }
    cities = std::move(newCities);
    tracks = std::move(newTracks);
    playerData = std::move(player);
    return true;
}

bool RVGame::ReloadGameData(const std::string& block) { return LoadModel(block); }

bool RVGame::LoadStartModel() {
    auto* prefs = platform::services().prefs;
    if (prefs && prefs->hasKey(RVPlayer::SaveKey)) {
        const std::string stored = prefs->getString(RVPlayer::SaveKey);
        if (LoadModel(stored)) return true;
        // Keep the unreadable save where nothing overwrites it, and start a new game.
        std::string key = UnreadableSaveKey;
        for (int n = 1; prefs->hasKey(key); ++n) key = std::string(UnreadableSaveKey) + std::to_string(n);
        // The copy is written before the original key is deleted, so a stop between the two steps
        // loses nothing. The first name tried has no number, then come 1, 2 and so on.
        prefs->setString(key, stored);
        prefs->deleteKey(RVPlayer::SaveKey);
        prefs->flush();
    }
    auto* res = platform::services().resources;
    const auto fresh = res ? res->text(RVPlayer::NewGameResource) : std::nullopt;
    return fresh && LoadModel(*fresh);
}
