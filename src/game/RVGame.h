#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Host.h"
#include "platform/Signal.h"
#include "ui/RVPageType.h"
#include "ui/RVShell.h"

class RVCities;
class RVTracks;
class RVPlayer;
class RVHudPage;
class RVMenuContainer;
class RVTutorial;
class RVDialogQueue;
class RVDialog;
class RVButton;
class RVMapPage;
class RVPage;
class RVTrainInfo;
class RVCity;
class RVTrack;
class RVGameShell;
struct RVMapParams;
enum class RVTip : int;
enum class RVBalance;
namespace platform {
class Stage;
}

// The root: the engine's start, frame, pause and focus hooks land here, and it owns the model, the
// HUD, the menu stack, the tutorial layer, the current page and the map overlay.
class RVGame : public platform::HostApp, public platform::Trackable {
public:
    static RVGame* instance;

    RVGame();
    ~RVGame() override;
    RVGame(const RVGame&) = delete;
    RVGame& operator=(const RVGame&) = delete;

    // The lists are declared before the player so that the player goes first when the root dies.
    std::unique_ptr<RVCities> cities;
    std::unique_ptr<RVTracks> tracks;
    std::unique_ptr<RVPlayer> playerData;
    // Absent until start-up builds it.
    std::shared_ptr<RVHudPage> gameHud;
    std::shared_ptr<RVMenuContainer> menuContainer;
    std::shared_ptr<platform::Stage> _tutStage;
    std::shared_ptr<RVTutorial> tutorialContainer;
    std::shared_ptr<RVMapPage> _mapPage;
    float lastSave = 0;
    float lastReturn = -2;
    RVPageType _currentPageType = RVPageType::None;
    std::shared_ptr<RVPage> _currentPage;
    platform::Stage* _stage = nullptr;
    std::shared_ptr<platform::Stage> _dlgStage;
    std::shared_ptr<RVDialogQueue> _dialogQueue;
    platform::DateTime _nextTrainUpdateTime;
    uint64_t _minuteTimer = 0;
    bool redrawLvl = false;
    int arrivedTrains = 0;
    static inline bool gameStarted = false;

    // Engine hooks.
    void start() override { bootGame(); }
    void frame() override { updateFrame(); }
    void pause(bool paused) override { handlePause(paused); }
    void focus(bool focused) override { handleFocus(focused); }
    void resized(int pixelWidth, int pixelHeight) override { applyScreenSize(pixelWidth, pixelHeight); }

    // The atlases every first screen draws with; PrepareStart starts decoding them on threads of their
    // own before the program opens its window, so the decoding goes on while the window opens.
    static const std::vector<std::string> StartAtlases;
    static void PrepareStart();
    void bootGame();
    void startGame();
    void updateFrame();
    void HandleBackKey();
    void HandleTrainUpdates();
    // Pays every leg that is due, of every train (RVTrainInfo::settleArrivals): each frame, in each world
    // tick, and before a station page shows a train. No page pays.
    void settleArrivals();

    void GoToPage(RVPageType pageType, const RVPageParams& params);
    static void viewTrain(const std::shared_ptr<RVTrainInfo>& trainInfo, bool fade = false);
    static void viewTrain(int trainIdx);
    // The overlay always focuses the viewed train, whatever params says.
    void showMap(const RVMapParams& params);
    void showMap();
    void hideMap(RVButton* btn);
    bool isMapShowing() const { return _mapPage != nullptr; }
    static int newRRCost();
    static std::string version();
    void HandlePlayAuth() {}
    void HandleSocialAuth(bool) {}

    void returnGame();
    void leaveGame();
    void handlePause(bool pause);
    void handleFocus(bool focus);
    void HandleQuitDialog(RVDialog* dlg);
    // A notice read that had put a tutorial banner aside: the page shows its step again.
    void HandleNoticeRead(RVDialog* dlg);
    // A save the sync service holds under another version than this device.
    void HandleCloudChange(const std::optional<std::string>& block, int version);
    // A cloud save that does not open, kept aside under that key: the player is told, and asked whether
    // the game on this device may replace the cloud copy.
    void HandleCloudRefused(const std::string& key);
    void HandleCloudRefusedAnswer(RVDialog* dlg);
    void HandleUrl(const std::string& url);
    // The activation codes a link carries: each segment after a "register" segment.
    static std::vector<std::string> RegistrationCodes(const std::string& url);
    static void getCoins(RVDialog* dlg);
    void unlockLF();

    // Screen pixels per game unit for a screen whose shorter side is that many pixels.
    static int DisplayScaleFor(int shortSidePixels);
    // The display scale and stage size for a drawable of that size; once the game runs, every stage is
    // laid out again for it (nothing is rebuilt, so scrolls, typed text and the map's view stay).
    void applyScreenSize(int pixelWidth, int pixelHeight);

    // Builds new city and track lists and a player from the block and makes them current. When the
    // block does not read, the model that was current stays current and false is returned.
    bool LoadModel(const std::string& block);
    // Start-up: the stored save, or the new-game block. The new-game block is checked first; when it
    // does not open, false with startupFailure set and no save touched. A stored save that does not
    // open is copied as it is stored to UnreadableSaveKey (or UnreadableSaveKey1, ...), the copy is
    // checked, only then is it deleted, and the game starts new; a save that cannot be copied stays
    // where it is and the start fails.
    bool LoadStartModel();
    // Why this start could not go on (an asset, a table row, the new-game block); none while all is well.
    const std::optional<std::string>& startupFailure() const { return _startupFailure; }
    // A block the game can open as its running game: it reads and holds a train to show. Nothing changes.
    static bool BlockOpens(const std::string& block);
    // Told to the player once, in a dialog, at the next start: set by the program when it had to set
    // a damaged store aside before the game began.
    static inline std::string storeNotice;
    // Rebuilds the model from the block, then the screen around it (a reset or an adopted server save).
    // A block that does not read changes nothing and gives false.
    bool ReloadGameData(const std::string& block);

    static constexpr const char* UnreadableSaveKey = "RVBLOCK_unreadable";
    // Shown while the start waits for a store another program holds, for StoreWaitSeconds at most.
    static constexpr const char* StoreWaitText =
        "Waiting for your saved game: another program is using the save file.";
    static constexpr double StoreWaitSeconds = 20;

    // What the screens reach the root through; installed while the root lives.
    RVGameShell& shell() { return *_shell; }

    template <typename T>
    static void Log(const T&) {}

private:
    struct Model {
        std::unique_ptr<RVCities> cities;
        std::unique_ptr<RVTracks> tracks;
        std::unique_ptr<RVPlayer> player;
    };
    // The model a block describes, read in full; none (and the current lists still current) when it fails.
    std::optional<Model> ReadModel(const std::string& block);
    // ReadModel of a block that holds a train to show: what a start, a reset or a server save opens.
    std::optional<Model> ReadGame(const std::string& block);
    bool failStart(const std::string& why);
    // The start from the save on: the model, the HUD and menus, the services, the first screen.
    void finishBoot();
    // Each frame while the start waits for the store: tries to read it, and gives up after a while.
    void waitForStore();
    std::shared_ptr<RVDialog> _storeWait;
    double _storeWaitSince = 0;
    std::shared_ptr<RVDialog> queueNotice(const std::string& text, const std::string& buttons = "OK");
    // The store refusing writes: told once per spell, and retried now and then.
    void watchStore();
    void commitModel(Model m);
    // The viewed train, else the first one.
    std::shared_ptr<RVTrainInfo> trainToShow() const;
    // Takes down what would act on a model that is about to be replaced.
    void closeForReload();
    std::unique_ptr<RVGameShell> _shell;
    bool _booted = false;
    std::optional<std::string> _startupFailure;
    std::string _setAsideNotice;
    bool _toldStoreProblem = false;
    double _lastStoreRetry = 0;
    // The stage size (points) the screens are laid out for.
    float _layoutWidth = 0, _layoutHeight = 0;

    // The model's signals: the dialogs, the HUD and the map nodes they call for.
    void connectModel();
    void disconnectModel();
    void HandleAwardEarned(int32_t achievement);
    void HandleEventGoalReached();
    void HandleTipDue(RVTip tip);
    void HandleLevelReached(int32_t level);
    void HandleBalanceChanged(RVBalance balance, bool changed);
    void HandleXpChanged();
    void HandleLostFoundReset();
    void HandleSaved();
    void HandleCityMade(RVCity& city);
    void HandleCityChanged(RVCity& city);
    void HandleTrackChanged(RVTrack& track);
    void HandleReloadRequested(const std::string& block, bool& done);

    // The services' reports: the dialogs and the quiet they call for.
    void connectServices();
    void disconnectServices();
    void HandleAdRefused(const std::string& msg);
    void HandleAdFailed(bool& told);
    void HandleAdPlaying(bool playing);
    void HandleAdVideoOpen(bool open);
    void HandleGranted(const std::string& sender, const std::string& thing);
    std::weak_ptr<RVDialog> _adNotice;
};
