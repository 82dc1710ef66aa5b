#pragma once
#include <memory>
#include <optional>
#include <string>

class RVCities;
class RVTracks;
class RVPlayer;
class RVHudPage;

// The root. This holds the model and the flags the views poll; the frame loop, pages and
// lifecycle hang off the same object.
class RVGame {
public:
    static RVGame* instance;

    RVGame();
    ~RVGame();
    RVGame(const RVGame&) = delete;
    RVGame& operator=(const RVGame&) = delete;

    std::unique_ptr<RVCities> cities;
    std::unique_ptr<RVTracks> tracks;
    std::unique_ptr<RVPlayer> playerData;
    // Absent while the game starts: the player is read before the HUD exists.
    std::shared_ptr<RVHudPage> gameHud;

    bool redrawLvl = false;
    int arrivedTrains = 0;

    // Builds new city and track lists and a player from the block and makes them current. When the
    // block does not read, the model that was current stays current and false is returned.
    bool LoadModel(const std::string& block);
    // Start-up: the stored save, or the new-game block. A stored save that does not read is kept
    // under UnreadableSaveKey and the game starts new; it is never overwritten in place.
    bool LoadStartModel();
    // A new game state from the block; the page and menus are rebuilt by the frame loop's owner (a reset or an adopted server save).
    bool ReloadGameData(const std::string& block);

    static constexpr const char* UnreadableSaveKey = "RVBLOCK_unreadable";

    template <typename T>
    static void Log(const T&) {}
};
