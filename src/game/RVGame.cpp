#include "game/RVGame.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "core/EnumUtils.h"
#include "core/KWAchievement.h"
#include "core/KWUtils.h"
#include "core/RVModelSignals.h"
#include "core/RVPlayer.h"
#include "core/RVStartupCheck.h"
#include "core/RVUtils.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEvents.h"
#include "core/model/RVParts.h"
#include "core/model/RVTip.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "game/RVGameShell.h"
#include "menus/RVBankMenu.h"
#include "menus/RVCityInfoMenu.h"
#include "menus/RVLostFound.h"
#include "menus/RVMainMenu.h"
#include "menus/RVOptionsMenu.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/StandIns.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "screens/RVJobsMapList.h"
#include "screens/RVStationPage.h"
#include "screens/RVTrainInfoMenu.h"
#include "screens/RVTrainsList.h"
#include "services/KWAdManager.h"
#include "services/KWNotificationManager.h"
#include "services/KWSocial.h"
#include "services/KWSync.h"
#include "services/RVGiftClient.h"
#include "services/RVGrantLog.h"
#include "services/RVSyncItems.h"
#include "services/URLScheme.h"
#include "ui/AppUtil.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorial.h"
#include "views/RVCityDot.h"
#include "views/RVHudPage.h"
#include "views/RVMapPage.h"
#include "views/RVPage.h"
#include "views/RVTrackLine.h"
#include "views/RVTrainPage.h"

RVGame* RVGame::instance = nullptr;

namespace {

platform::Preferences* prefs() { return platform::services().prefs; }

double secondsSinceLaunch() {
    auto* clock = platform::services().clock;
    return clock ? clock->secondsSinceLaunch() : 0.0;
}

// The clock-rollback guard's measure: float seconds from 2013-01-01 UTC.
float secondsSince2013() {
    static const platform::DateTime epoch =
        platform::DateTime::FromParts(2013, 1, 1, 0, 0, 0, platform::DateTimeKind::Utc);
    return float(platform::DateTime::UtcNow().TotalSecondsSince(epoch));
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> splitDropEmpty(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t next = text.find(sep, pos);
        const size_t end = next == std::string::npos ? text.size() : next;
        if (end > pos) out.push_back(text.substr(pos, end - pos));
        if (next == std::string::npos) break;
        pos = next + sep.size();
    }
    return out;
}

// A game always has a train to show: the first screen is a train's.
bool holdsATrain(const std::string& block) {
    const auto trains = Block(block).Get("trains");
    const auto count = trains ? trains->Get("tcount") : std::nullopt;
    const auto n = count ? StringExtension::StrictInt32(count->text()) : std::nullopt;
    return n && *n > 0;
}

std::optional<int64_t> blockXp(const std::string& block) {
    const auto x = StringExtension::GetBlock(block, "x");
    return x ? StringExtension::StrictInt64(*x) : std::nullopt;
}

}  // namespace

RVGame::RVGame() : _shell(std::make_unique<RVGameShell>(*this)) {
    instance = this;
    connectModel();
    connectServices();
}

RVGame::~RVGame() {
    if (_booted) {
        // The scene may outlive the root: take our layers off it so nothing calls back into a dead root.
        if (platform::Scene::current()) {
            if (_currentPage) _currentPage->removeFromParent();
            if (_mapPage) _mapPage->removeFromParent();
            if (menuContainer) menuContainer->removeFromParent();
            if (gameHud) gameHud->removeFromParent();
            platform::Scene::current()->removeStage(_dlgStage.get());
            platform::Scene::current()->removeStage(_tutStage.get());
        }
        KWSync::SignalNewSave.remove(this, &RVGame::HandleCloudChange);
        KWSync::SignalSaveRefused.remove(this, &RVGame::HandleCloudRefused);
        KWSync::saveOpens = nullptr;
        URLScheme::Reset();
        KWAdManager::Reset();
        KWSocial::Reset();
        RVSyncItems::Reset();
        gameStarted = false;
    }
    disconnectModel();
    disconnectServices();
    if (RVPlayer::currentPlayer == playerData.get()) RVPlayer::currentPlayer = nullptr;
    if (instance == this) instance = nullptr;
    // What is torn down after this asks the shell before it (if anything) and no longer this root.
    _shell.reset();
}

// ---- model

namespace {

// Job offers count the cities shown on the map; a game that starts must not wait for a map to work that
// out, or a station offers other jobs before and after the map was first opened.
void markShownCities() {
    for (const auto& city : RVCities::cities())
        if (city) city->updateShouldShow();
}

}  // namespace

std::optional<RVGame::Model> RVGame::ReadModel(const std::string& block) {
    // New lists become the static instances while the player reads; put the old ones back on failure.
    RVCities* oldCitiesInstance = RVCities::instance;
    RVTracks* oldTracksInstance = RVTracks::instance;
    Model m;
    m.cities = std::make_unique<RVCities>();
    m.tracks = std::make_unique<RVTracks>();
    m.player = RVPlayer::Create(block);
    if (!m.player) {
        RVCities::instance = oldCitiesInstance;
        RVTracks::instance = oldTracksInstance;
        return std::nullopt;
    }
    return m;
}

void RVGame::commitModel(Model m) {
    cities = std::move(m.cities);
    tracks = std::move(m.tracks);
    playerData = std::move(m.player);
    RVPlayer::currentPlayer = playerData.get();
}

bool RVGame::LoadModel(const std::string& block) {
    auto m = ReadModel(block);
    if (!m) return false;
    commitModel(std::move(*m));
    return true;
}

std::optional<RVGame::Model> RVGame::ReadGame(const std::string& block) {
    if (!holdsATrain(block)) return std::nullopt;
    return ReadModel(block);
}

bool RVGame::BlockOpens(const std::string& block) {
    if (!holdsATrain(block)) return false;
    RVCities* oldCities = RVCities::instance;
    RVTracks* oldTracks = RVTracks::instance;
    bool ok = false;
    {
        RVCities cities;
        RVTracks tracks;
        RVPlayer player;
        ok = player.FromBlock(block, /*adopt=*/false);
    }
    RVCities::instance = oldCities;
    RVTracks::instance = oldTracks;
    return ok;
}

bool RVGame::failStart(const std::string& why) {
    _startupFailure = why;
    return false;
}

namespace {
// Where a preference key is kept, as the player is told.
std::string keptAt(const std::string& key) {
    std::string where = "\"" + key + "\"";
    if (auto* device = platform::services().device)
        where += " in " + (device->dataFolder() / "prefs.sqlite").string();
    return where;
}
}  // namespace

bool RVGame::LoadStartModel() {
    // The game's own new-game block first: a fault in it must never be taken for a fault of the save.
    auto* res = platform::services().resources;
    const auto fresh = res ? res->text(RVPlayer::NewGameResource) : std::nullopt;
    if (!fresh) return failStart(std::string(RVPlayer::NewGameResource) + ": is missing or cannot be read");
    if (!BlockOpens(*fresh))
        return failStart(std::string(RVPlayer::NewGameResource) + ": the new-game block does not read");

    auto* p = prefs();
    if (p && p->hasKey(RVPlayer::SaveKey)) {
        // A row of another type reads as no text at all; it is still the player's save and is kept whole.
        const std::string stored = p->getString(RVPlayer::SaveKey);
        if (auto m = ReadGame(stored)) {
            commitModel(std::move(*m));
            return true;
        }
        std::string key = UnreadableSaveKey;
        for (int n = 1; p->hasKey(key); ++n) key = std::string(UnreadableSaveKey) + std::to_string(n);
        if (!p->copyKey(RVPlayer::SaveKey, key))
            return failStart(
                "the stored save does not read and cannot be set aside (" +
                (p->writeProblem().empty() ? std::string("the copy failed") : p->writeProblem()) +
                "); it is left as it is");
        p->deleteKey(RVPlayer::SaveKey);
        p->flush();
        _setAsideNotice =
            "Your saved game could not be read, so a new game has started. The old save is kept as " +
            keptAt(key) + ".";
    }
    auto m = ReadGame(*fresh);
    if (!m) return failStart(std::string(RVPlayer::NewGameResource) + ": the new-game block does not read");
    commitModel(std::move(*m));
    return true;
}

std::shared_ptr<RVTrainInfo> RVGame::trainToShow() const {
    if (!playerData) return nullptr;
    if (auto t = RVPlayer::trainInfo(playerData->viewingTrain)) return t;
    const auto& trains = RVPlayer::trains();
    return trains.empty() ? nullptr : trains.front();
}

void RVGame::closeForReload() {
    hideMap(nullptr);
    // A banner points at controls of the page that is going; keep the progress, drop the banner.
    if (RVTutorial::_currentTutorial) RVTutorial::FromBlock(RVTutorial::ToBlock());
    // Dialogs with an answer handler may act on the old trains, cities or balances; plain notices stay.
    std::vector<const RVDialog*> doomed;
    for (const auto& d : RVDialogQueue::waitingDialogs())
        if (!d->SignalSelection.empty()) doomed.push_back(d.get());
    for (const RVDialog* d : doomed) RVDialogQueue::removeDialog(d);
    if (RVDialog* cur = RVDialogQueue::currentDialog(); cur && !cur->SignalSelection.empty()) {
        cur->SignalSelection.clear();
        RVDialogQueue::removeCurrentDialog();
    }
}

bool RVGame::ReloadGameData(const std::string& block) {
    // Everything is read before anything is torn down: a block that does not read keeps the game.
    auto m = ReadGame(block);
    if (!m) return false;
    closeForReload();
    if (_currentPage) {
        _currentPage->removeFromParent();
        _currentPage.reset();
        _currentPageType = RVPageType::None;
    }
    if (menuContainer) menuContainer->dismissAllMenus();
    if (gameHud) gameHud->hideClose(nullptr);
    commitModel(std::move(*m));
    markShownCities();
    if (auto train = trainToShow()) viewTrain(train);
    if (gameHud) gameHud->refresh();
    _nextTrainUpdateTime = platform::DateTime::Now();
    return true;
}

// ---- start-up

int RVGame::DisplayScaleFor(int shortSidePixels) {
    int n = std::clamp(shortSidePixels / 160, 1, 8);
    if (n > 4 && n % 2 == 1) n -= 1;
    return n;
}

void RVGame::applyScreenSize(int pixelWidth, int pixelHeight) {
    platform::Scene* scene = platform::Scene::current();
    if (!scene) return;
    scene->resize(pixelWidth, pixelHeight);
    scene->screen().setDisplayScale(
        DisplayScaleFor(std::min(scene->screen().pixelWidth(), scene->screen().pixelHeight())));
    const float w = scene->screen().width(), h = scene->screen().height();
    if (_layoutWidth > 0 && (w != _layoutWidth || h != _layoutHeight)) scene->layoutScreen({w, h});
    _layoutWidth = w;
    _layoutHeight = h;
}

const std::vector<std::string> RVGame::StartAtlases = {"Atlases/game", "Atlases/backgrounds"};

void RVGame::PrepareStart() {
    for (const auto& atlas : StartAtlases) platform::TextureCache::instance().preloadAtlas(atlas);
}

void RVGame::bootGame() {
    _nextTrainUpdateTime = platform::DateTime::Now();

    KWSoundManager::setResourcePrefix("Audio/");
    KWSoundManager::Init();

    platform::Scene* scene = platform::Scene::current();
    platform::Host* host = platform::services().host;
    if (!scene) return;
    scene->tweens().setDefaultEasing(platform::Easing::Linear);

    if (host) host->setFramesPerSecond(60);
    applyScreenSize(host ? host->pixelWidth() : scene->screen().pixelWidth(),
                    host ? host->pixelHeight() : scene->screen().pixelHeight());
    _stage = &scene->mainStage();

    _dlgStage = std::make_shared<platform::Stage>("dialog");
    scene->insertStage(_dlgStage, 2);
    _dialogQueue = _dlgStage->addChildAt(std::make_shared<RVDialogQueue>(), 0);

    // Everything the game cannot run without is checked before any save is read, so that a broken
    // install ends the start with its name and never costs the player a save.
    std::optional<std::string> missing;
    const auto need = [&](bool ok, const char* resource) {
        if (!ok && !missing) missing = std::string(resource) + ": is missing or cannot be read";
    };
    auto& textures = platform::TextureCache::instance();
    const auto atlases = textures.loadAtlases(StartAtlases);
    need(atlases[0], "Atlases/game");
    need(atlases[1], "Atlases/backgrounds");
    need(textures.loadImage("Images/line1") != nullptr, "Images/line1");
    need(textures.loadImage("Images/line2") != nullptr, "Images/line2");
    need(platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1) != nullptr,
         "Atlases/silkscreen");
    // The map is never the first screen: its picture is decoded once the first frame is up (updateFrame).
    need(platform::TextureCache::looksLikePng("Images/mapbig"), "Images/mapbig");
    if (!missing)
        if (auto table = RVStartupCheck::CheckTables()) missing = table->message();
    if (missing) _startupFailure = missing;

    instance = this;
    RVGiftClient::Attach();

    // A save that another program holds cannot be read yet, which is not the same as no save: the start
    // waits for it, saying so, rather than show a new game over it.
    if (auto* p = prefs(); p && !_startupFailure && !playerData && !p->readable()) {
        _storeWait = std::make_shared<RVDialog>(StoreWaitText, std::nullopt, false, RVDlgEffect::None);
        RVDialogQueue::addDialog(_storeWait);
        _storeWaitSince = secondsSinceLaunch();
        return;
    }
    finishBoot();
}

void RVGame::waitForStore() {
    auto* p = prefs();
    const bool read = !p || p->tryToRead();
    if (!read && secondsSinceLaunch() - _storeWaitSince < StoreWaitSeconds) return;
    RVDialogQueue::removeDialog(_storeWait.get());
    _storeWait.reset();
    if (!read)
        _startupFailure = "the save file is in use by another program; close it and start the game again";
    // The sound settings were read while the store could not answer.
    KWSoundManager::Init();
    finishBoot();
}

void RVGame::finishBoot() {
    platform::Scene* scene = platform::Scene::current();
    platform::Host* host = platform::services().host;
    if (_startupFailure || (!playerData && !LoadStartModel())) {
        std::fprintf(stderr, "railvane: cannot start: %s\n", _startupFailure.value_or("unknown").c_str());
        if (host) host->quit();
        return;
    }
    markShownCities();
    _booted = true;

    gameHud = std::make_shared<RVHudPage>();
    menuContainer = std::make_shared<RVMenuContainer>();
    _stage->addChild(menuContainer);
    _stage->addChild(gameHud);

    _tutStage = std::make_shared<platform::Stage>("tutorial");
    scene->insertStage(_tutStage, 3);
    tutorialContainer = _tutStage->addChild(std::make_shared<RVTutorial>());
    RVTutorial::checkAgePrompt = &RVOptionsMenu::CheckAgePrompt;

    KWSocial::Init([this](bool ok) { HandleSocialAuth(ok); });
    KWAdManager::Init();

    KWSync::SignalNewSave.add(this, &RVGame::HandleCloudChange);
    KWSync::saveOpens = &RVGame::BlockOpens;
    KWSync::SignalSaveRefused.add(this, &RVGame::HandleCloudRefused);
    KWSync::getPlayerIDIfNeeded();
    KWSync::getSaveIfNeeded();

    URLScheme::SetCallback([this](const std::string& url) { HandleUrl(url); });
    RVSyncItems::Init();

    startGame();

    // Told once, now: the start that set a save or a store aside is the only one that knows of it. A
    // banner the notice puts aside comes back after it, so the banner still decides what follows.
    const bool bannerShowing = RVTutorial::tutorialShowing;
    if (!storeNotice.empty()) {
        queueNotice(storeNotice);
        storeNotice.clear();
    }
    if (!_setAsideNotice.empty()) queueNotice(_setAsideNotice);

    if (bannerShowing) return;
    if (KWAdManager::adsOffered())
        RVPlayer::AttributionInit();
    else
        RVOptionsMenu::CheckAgePrompt();
}

void RVGame::startGame() {
    KWSoundManager::setNumTracks(4);
    gameStarted = true;
    returnGame();
    if (auto train = trainToShow()) viewTrain(train);
    if (gameHud) gameHud->resumeTutorial();
    KWSoundManager::PlayMusicTrack(-1);
}

// ---- frame

std::shared_ptr<RVDialog> RVGame::queueNotice(const std::string& text, const std::string& buttons) {
    auto dlg = std::make_shared<RVDialog>(text, buttons, false, RVDlgEffect::None);
    if (RVTutorial::_currentTutorial) {
        // A banner takes every touch but its target's and would leave the notice unanswerable: it makes
        // way (the progress stays), and the page brings its step back once the notice is read.
        RVTutorial::FromBlock(RVTutorial::ToBlock());
        dlg->SignalSelection.add(this, &RVGame::HandleNoticeRead);
    }
    RVDialogQueue::addDialog(dlg);
    return dlg;
}

void RVGame::HandleNoticeRead(RVDialog* dlg) {
    if (dlg) dlg->SignalSelection.remove(this, &RVGame::HandleNoticeRead);
    if (auto train = trainToShow()) viewTrain(train);
    if (gameHud) gameHud->resumeTutorial();
}

void RVGame::watchStore() {
    auto* p = prefs();
    if (!p) return;
    const std::string problem = p->writeProblem();
    if (problem.empty()) {
        _toldStoreProblem = false;
        return;
    }
    if (!_toldStoreProblem) {
        _toldStoreProblem = true;
        queueNotice("Your progress cannot be saved: " + problem +
                    ". You can play on; the game keeps trying to save.");
    }
    // A retry does not wait on a busy store, so it costs a frame nothing; every ten seconds is plenty.
    const double t = secondsSinceLaunch();
    if (t - _lastStoreRetry >= 10) {
        _lastStoreRetry = t;
        p->retryWrites();
    }
}

void RVGame::updateFrame() {
    if (_storeWait) {
        waitForStore();
        return;
    }
    KWSoundManager::CheckTrackComplete();
    if (_booted) watchStore();
    if (playerData) {
        // Arrivals are settled once a frame, before the pages look (the tick settles when it runs).
        if (platform::DateTime::Now() >= _nextTrainUpdateTime)
            HandleTrainUpdates();
        else
            settleArrivals();
    }
    if (_minuteTimer % 60 == 0 && gameHud) gameHud->TrySpawnVideo();
    if (_minuteTimer == 1 && _booted) platform::TextureCache::instance().preloadImage("Images/mapbig");
    ++_minuteTimer;
    platform::Host* host = platform::services().host;
    if (host && host->input().backPressed) HandleBackKey();
}

void RVGame::HandleBackKey() {
    if (RVDialog* dlg = RVDialogQueue::currentDialog()) {
        // A banner on screen points into this dialog and the player taps there; one held back behind the
        // dialog must not keep the back key from answering it.
        if (!RVTutorial::BannerOnScreen()) dlg->HandleBackBtn();
        return;
    }
    if (RVTutorial::_currentTutorial) return;
    if (gameHud && gameHud->isShowingClose()) {
        RVMenu* top = RVMenuContainer::topMenu();
        const auto isCloser = [](const RVMenu& m) {
            const std::type_info& t = typeid(m);
            return t == typeid(RVMainMenu) || t == typeid(RVCityInfoMenu) || t == typeid(RVTrainsList) ||
                   t == typeid(RVTrainInfoMenu) || t == typeid(RVJobsMapList);
        };
        if (top && !isCloser(*top)) {
            _shell->open(RVScreenId::MainMenu);
        } else {
            gameHud->_closeButton->simulateTap();
        }
        return;
    }
    auto dlg = std::make_shared<RVDialog>("Would you like to quit?", std::string("Cancel,Quit"), false,
                                          RVDlgEffect::None);
    dlg->SignalSelection.add(this, &RVGame::HandleQuitDialog);
    RVDialogQueue::addDialog(dlg);
}

void RVGame::HandleTrainUpdates() {
    // A new day's event begins with the day's first tick, whatever screen is open, so a save holds it.
    RVEvents::CurrentEvent();
    _nextTrainUpdateTime = _nextTrainUpdateTime.AddDays(1);
    arrivedTrains = 0;
    settleArrivals();
    for (const auto& train : RVPlayer::trains()) {
        RVTrip* trip = train->trip.get();
        if (!trip) continue;
        trip->checkComplete();
        if (trip->complete) ++arrivedTrains;
        const platform::DateTime e = trip->endTime();
        if (e > platform::DateTime::Now() && e < _nextTrainUpdateTime) _nextTrainUpdateTime = e;
    }
    const double t = secondsSinceLaunch();
    if (t - lastSave > 180) {
        lastSave = float(t);
        RVPlayer::saveGame();
    }
}

void RVGame::settleArrivals() {
    // A copy: a payout may raise dialogs and refreshes, but the list itself must not shift under us.
    const RVPlayer::TrainList trains = RVPlayer::trains();
    for (const auto& train : trains) train->settleArrivals();
}

// ---- pages

void RVGame::GoToPage(RVPageType pageType, const RVPageParams& params) {
    std::shared_ptr<RVPage> page;
    switch (pageType) {
        case RVPageType::TrainPage:
            page = std::make_shared<RVTrainPage>(params);
            break;
        case RVPageType::MapPage: {
            RVMapParams map;
            map.focusTrain = params.train;
            page = std::make_shared<RVMapPage>(map);
            break;
        }
        case RVPageType::StationPage:
            // A trip that ended since this frame's settling is paid before its station shows the train.
            if (params.train) settleArrivals();
            page = std::make_shared<RVStationPage>(params);
            break;
        default:
            return;
    }
    _currentPageType = pageType;
    if (_currentPage) _currentPage->removeFromParent();
    _currentPage = page;
    if (_stage) _stage->addChildAt(page, 0);
}

void RVGame::viewTrain(const std::shared_ptr<RVTrainInfo>& trainInfo, bool fade) {
    RVGame* game = instance;
    if (!game || !trainInfo || !game->playerData) return;
    game->playerData->viewingTrain = trainInfo->trainID;
    // A fade-in was asked for, but no page ever faded in: the page shows at once either way.
    (void)fade;
    RVPageType kind = RVPageType::TrainPage;
    if (trainInfo->trip) trainInfo->trip->checkComplete();
    if (!trainInfo->trip || trainInfo->trip->complete) {
        if (KWSoundManager::IsPlayingLoop()) KWSoundManager::StopLoop();
        kind = RVPageType::StationPage;
    } else {
        if (!KWSoundManager::IsPlayingLoop()) KWSoundManager::PlayLoop("trainroll", 0.3f);
        // Also when another train's roll still plays: the roll goes at the speed of the train on screen.
        KWSoundManager::SetLoopSpeed(trainInfo->trainSpeed() + 1);
    }
    game->GoToPage(kind, RVPageParams::ofTrain(trainInfo));
}

void RVGame::viewTrain(int trainIdx) { viewTrain(RVPlayer::TrainInfoWithId(trainIdx)); }

void RVGame::showMap() { showMap(RVMapParams{}); }

void RVGame::showMap(const RVMapParams& params) {
    RVMapParams focused = params;
    focused.focusTrain = playerData ? RVPlayer::TrainInfoWithId(playerData->viewingTrain) : nullptr;
    if (_mapPage) _mapPage->removeFromParent();
    _mapPage = std::make_shared<RVMapPage>(focused);
    if (_stage) _stage->addChildAt(_mapPage, 1);
    if (gameHud) gameHud->showClose();
}

void RVGame::hideMap(RVButton*) {
    if (!_mapPage) return;
    // The close button's bindings for the map go with it (the HUD's own one hides the button).
    if (gameHud) {
        gameHud->SignalClose.remove(this, &RVGame::hideMap);
        gameHud->SignalClose.remove(gameHud.get(), &RVHudPage::hideClose);
    }
    _mapPage->removeFromParent();
    _mapPage.reset();
}

int RVGame::newRRCost() { return RVUtils::newRRCost(); }

std::string RVGame::version() { return AppUtil::VersionString(); }

// ---- lifecycle

void RVGame::returnGame() {
    if (!playerData) return;
    const double t = secondsSinceLaunch();
    if (t > 0 && t - lastReturn < 1) return;
    lastReturn = float(t);
    lastSave = float(t);

    auto* p = prefs();
    const int64_t c0 = p && p->hasKey("prevcoins") ? p->getInt("prevcoins") : RVPlayer::coins();
    const int64_t b0 = p && p->hasKey("prevbux") ? p->getInt("prevbux") : RVPlayer::bux();
    const int64_t k0 = p && p->hasKey("prevcrates") ? p->getInt("prevcrates") : RVCrates::totalCrateCount();

    KWNotificationManager::CancelAllNotifications();
    HandleTrainUpdates();

    const int64_t dc = RVPlayer::coins() - c0, db = RVPlayer::bux() - b0,
                  dk = RVCrates::totalCrateCount() - k0;
    if (dc + db + dk >= 1) {
        std::string msg = "Welcome back! While you were gone your railroads earned:\n";
        if (dc >= 1) msg += KWUtils::NumberWithCommas(dc) + " coins\n";
        if (db >= 1) msg += KWUtils::NumberWithCommas(db) + " bux\n";
        if (dk >= 1) msg += KWUtils::NumberWithCommas(dk) + " crates";
        if (!RVTutorial::_currentTutorial)
            RVDialogQueue::addDialog(
                std::make_shared<RVDialog>(msg, std::string("continue"), false, RVDlgEffect::MakeItRain));
    }
    if (p) {
        p->setInt("prevcoins", RVPlayer::coins());
        p->setInt("prevbux", RVPlayer::bux());
        p->setInt("prevcrates", RVCrates::totalCrateCount());
    }

    if (p && p->hasKey("time")) {
        const float left = p->getFloat("time");
        if (secondsSince2013() < left) {
            RVDialogQueue::addDialog(
                std::make_shared<RVDialog>("Space Time Distortion Detected! Re-calibrating trains...",
                                           std::string("continue"), false, RVDlgEffect::Breakdown));
            const auto now = platform::DateTime::Now();
            for (const auto& train : RVPlayer::trains()) {
                train->lastArrive = now;
                train->fuel = 0;
            }
        }
    }

    if (RVGiftClient* gifts = RVGiftClient::Find()) gifts->checkForGiftIfNeeded();
    KWSync::getSaveIfNeeded();
}

void RVGame::leaveGame() {
    if (!instance || !playerData) return;
    RVPlayer::saveGame();

    RVPlayer::TrainList byEnd = RVPlayer::trains();
    std::stable_sort(byEnd.begin(), byEnd.end(), [](const auto& a, const auto& b) {
        if (!a->trip || !b->trip) return bool(a->trip) && !b->trip;
        return a->trip->endTimeUtc() < b->trip->endTimeUtc();
    });
    const auto arrivalNow = platform::DateTime::UtcNow();
    RVPlayer::TrainList pending;
    for (const auto& train : byEnd) {
        if (!train->trip) continue;
        train->trip->checkComplete();
        if (!train->trip->complete && train->trip->endTimeUtc() > arrivalNow) pending.push_back(train);
    }

    KWNotificationManager::CancelAllNotifications();
    auto* p = prefs();
    if ((p ? p->getInt("Android_Notifs", 1) : 1) == 1 && !pending.empty()) {
        const auto& first = pending.front();
        const auto city = RVCities::cityWithID(first->trip->endCityID);
        KWNotificationManager::ScheduleNotification(
            first->trip->endTimeUtc(), "Railvane",
            upper(first->name) + " arrived in " + (city ? city->name : ""), "View Train", -1);
        if (pending.size() >= 2)
            KWNotificationManager::ScheduleNotification(pending.back()->trip->endTimeUtc(), "Railvane",
                                                        "All your trains have arrived!", "View Trains", -1);
    }
    const platform::DateTime utcNow = platform::DateTime::UtcNow();
    if (!RVPlayer::isVip)
        KWNotificationManager::ScheduleNotification({RVPlayer::nextFreeBuxTime, platform::DateTimeKind::Utc},
                                                    "Railvane", "Your FREE gift is ready!", "Collect", 1);
    if (utcNow.ticks < RVPlayer::nextProgCycleTime)
        KWNotificationManager::ScheduleNotification(
            {RVPlayer::nextProgCycleTime, platform::DateTimeKind::Utc}, "Railvane",
            "New FREE rewards are ready to be claimed!", "Collect", 1);
    if (p) {
        p->setFloat("time", secondsSince2013());
        p->setInt("prevcoins", RVPlayer::coins());
        p->setInt("prevbux", RVPlayer::bux());
        p->setInt("prevcrates", RVCrates::totalCrateCount());
        // The program may be killed in the background without another word.
        p->flush();
    }
}

void RVGame::handlePause(bool pause) {
    if (auto* ads = platform::services().ads) ads->onPause(pause);
    if (!instance || !platform::Scene::current()) return;
    if (pause)
        leaveGame();
    else
        returnGame();
    URLScheme::HandleApplicationPause(pause);
    if (RVSyncItems::instance) RVSyncItems::instance->HandleApplicationPause(pause);
}

void RVGame::handleFocus(bool focus) {
    if (!instance || !platform::Scene::current()) return;
    if (focus)
        returnGame();
    else
        leaveGame();
}

void RVGame::HandleQuitDialog(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1) return;
    leaveGame();
    if (platform::Host* host = platform::services().host) host->quit();
}

void RVGame::HandleCloudChange(const std::optional<std::string>& block, int version) {
    auto* p = prefs();
    if (p && p->hasKey("iCloud_sync")) return;
    // An empty or unreadable server save is not held: its version stays unrecorded so it is pulled again.
    if (!block || block->empty()) return;
    const auto cloud = blockXp(*block);
    if (!cloud) return;

    int64_t local = 0;
    std::string stored;
    const bool hasStored = p && p->hasKey(RVPlayer::SaveKey);
    if (hasStored) {
        stored = p->getString(RVPlayer::SaveKey);
        local = blockXp(stored).value_or(0);
    }
    // Taking over another identity, the player asked for its cloud copy: it wins whatever its points.
    if ((*cloud < local && !KWSync::takeOverPending()) || (hasStored && stored == *block)) {
        KWSync::setSaveVersion(version);
        return;
    }
    bool adopted = false;
    if (gameStarted) {
        adopted = ReloadGameData(*block);
    } else if (auto m = ReadGame(*block)) {
        commitModel(std::move(*m));
        adopted = true;
    }
    if (!adopted) return;
    if (!gameStarted) markShownCities();
    KWSync::setSaveVersion(version);
    // After the read, which replaces the tutorial progress with the block's own.
    if (*cloud > 2500) {
        RVTutorial::CompleteAll();
        RVTutorial::CompleteCurrent();
    }
}

void RVGame::HandleCloudRefused(const std::string& key) {
    // The first answer (also the back key's) keeps the cloud copy as it is.
    auto dlg = queueNotice(
        "Your cloud save could not be read, so the game on this device was kept. The cloud copy "
        "is kept as " +
            keptAt(key) + ". Replace the cloud copy with the game on this device?",
        "Keep Cloud,Replace");
    dlg->SignalSelection.add(this, &RVGame::HandleCloudRefusedAnswer);
}

void RVGame::HandleCloudRefusedAnswer(RVDialog* dlg) {
    if (!dlg) return;
    dlg->SignalSelection.remove(this, &RVGame::HandleCloudRefusedAnswer);
    KWSync::answerRefusedSave(dlg->buttonIdx == 1);
}

std::vector<std::string> RVGame::RegistrationCodes(const std::string& url) {
    std::vector<std::string> codes;
    const auto pieces = splitDropEmpty(url, "://");
    if (pieces.size() != 2) return codes;
    const auto segments = splitDropEmpty(pieces[1], "/");
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        std::string lower = segments[i];
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "register") codes.push_back(segments[i + 1]);
    }
    return codes;
}

void RVGame::HandleUrl(const std::string& url) {
    // One link enters one code: a link repeating "register/<code>" must not queue an answer per code.
    const auto codes = RegistrationCodes(url);
    if (!codes.empty()) KWSync::registerCode(codes.front(), &RVOptionsMenu::StaticHandleCodeResponse);
}

void RVGame::getCoins(RVDialog* dlg) { RVShell::getCoins(dlg); }

void RVGame::unlockLF() { RVPlayer::unlockLF(); }

// ---- the model's signals

void RVGame::connectModel() {
    using S = RVModelSignals;
    S::SignalAwardEarned.add(this, &RVGame::HandleAwardEarned);
    S::SignalEventGoalReached.add(this, &RVGame::HandleEventGoalReached);
    S::SignalTipDue.add(this, &RVGame::HandleTipDue);
    S::SignalLevelReached.add(this, &RVGame::HandleLevelReached);
    S::SignalBalanceChanged.add(this, &RVGame::HandleBalanceChanged);
    S::SignalXpChanged.add(this, &RVGame::HandleXpChanged);
    S::SignalLostFoundReset.add(this, &RVGame::HandleLostFoundReset);
    S::SignalSaved.add(this, &RVGame::HandleSaved);
    S::SignalCityMade.add(this, &RVGame::HandleCityMade);
    S::SignalCityChanged.add(this, &RVGame::HandleCityChanged);
    S::SignalTrackChanged.add(this, &RVGame::HandleTrackChanged);
    S::SignalReloadRequested.add(this, &RVGame::HandleReloadRequested);
    // The tutorial's progress is part of the save block.
    RVPlayer::tutorial.read = [](const std::string& block) { return RVTutorial::FromBlock(block); };
    RVPlayer::tutorial.check = [](const std::string& block) { return RVTutorial::Parse(block).has_value(); };
    RVPlayer::tutorial.write = [] { return RVTutorial::ToBlock(); };
    RVPlayer::tutorial.completeAll = [] { RVTutorial::CompleteAll(); };
    RVPlayer::tutorial.saveAllowed = [] { return RVTutorial::ItemComplete(RVTutorialStep::Step15); };
    RVPlayer::grants.adopt = &RVGrantLog::AdoptSaved;
    RVPlayer::grants.write = [] { return std::pair(RVGrantLog::itemsText(), RVGrantLog::giftsText()); };
}

void RVGame::disconnectModel() {
    using S = RVModelSignals;
    S::SignalAwardEarned.remove(this, &RVGame::HandleAwardEarned);
    S::SignalEventGoalReached.remove(this, &RVGame::HandleEventGoalReached);
    S::SignalTipDue.remove(this, &RVGame::HandleTipDue);
    S::SignalLevelReached.remove(this, &RVGame::HandleLevelReached);
    S::SignalBalanceChanged.remove(this, &RVGame::HandleBalanceChanged);
    S::SignalXpChanged.remove(this, &RVGame::HandleXpChanged);
    S::SignalLostFoundReset.remove(this, &RVGame::HandleLostFoundReset);
    S::SignalSaved.remove(this, &RVGame::HandleSaved);
    S::SignalCityMade.remove(this, &RVGame::HandleCityMade);
    S::SignalCityChanged.remove(this, &RVGame::HandleCityChanged);
    S::SignalTrackChanged.remove(this, &RVGame::HandleTrackChanged);
    S::SignalReloadRequested.remove(this, &RVGame::HandleReloadRequested);
}

void RVGame::HandleAwardEarned(int32_t achievement) {
    if (instance != this) return;
    auto dialog = std::make_shared<RVDialog>("\n\nCongratulations! You've earned the \"" +
                                                 KWAchievement::DisplayTitle(achievement) +
                                                 "\" award and earned 20 bux and a special crate!",
                                             std::string("continue"), false, RVDlgEffect::Confetti);
    auto trophy = platform::Sprite::create("trophy");
    trophy->setY(43);
    dialog->addChild(trophy);
    RVDialogQueue::addDialog(dialog);
}

void RVGame::HandleEventGoalReached() {
    if (instance != this) return;
    auto dialog = std::make_shared<RVDialog>(
        "\n\n\n\n\n\nCongratulations, You've completed the daily event! You've been rewarded with a special crate "
        "and 20 bux!",
        std::string("continue"), false, RVDlgEffect::Confetti);
    auto crate = platform::Sprite::create("event_crate");
    crate->setY(50);
    dialog->addChild(crate);
    RVDialogQueue::addDialog(dialog);
}

void RVGame::HandleTipDue(RVTip tip) {
    if (instance != this) return;
    auto dialog = std::make_shared<RVDialog>("\n\n\n" + EnumUtils::stringValueOf(tip),
                                             std::string("Continue"), false, RVDlgEffect::None);
    auto picture = platform::Sprite::create("tips");
    picture->setY(56);
    dialog->addChild(picture);
    RVDialogQueue::addDialog(dialog);
}

void RVGame::HandleLevelReached(int32_t level) {
    if (instance != this) return;
    // Also during the tutorial: a banner steps aside while the dialog is on screen.
    const std::string msg = "Congratulations! You've reached level " + std::to_string(level) + "! Here are " +
                            "30" + " bux, " + KWUtils::NumberWithCommas(1500) +
                            " coins, and a special crate!";
    RVDialogQueue::addDialog(
        std::make_shared<RVDialog>(msg, std::string("continue"), false, RVDlgEffect::Confetti));
}

void RVGame::HandleBalanceChanged(RVBalance balance, bool changed) {
    if (instance != this) return;
    if (changed && balance == RVBalance::Coins) KWSoundManager::PlaySound("coins");
    if (changed && balance == RVBalance::Bux) KWSoundManager::PlaySound("bux");
    if (gameHud) gameHud->refresh();
}

void RVGame::HandleXpChanged() {
    if (instance == this) redrawLvl = true;
}

void RVGame::HandleLostFoundReset() {
    if (instance != this) return;
    if (auto* screen = dynamic_cast<RVLostFound*>(RVMenuContainer::topMenu())) screen->Reset();
}

void RVGame::HandleSaved() {
    if (instance == this) KWSync::pushToServer();
}

void RVGame::HandleCityMade(RVCity& city) {
    if (instance != this) return;
    city.cityDot = std::make_shared<RVCityDot>(city.name, city.mapPosition, city.labelPosition);
}

void RVGame::HandleCityChanged(RVCity& city) {
    if (instance == this && city.cityDot) city.cityDot->updateFromCity(city);
}

void RVGame::HandleTrackChanged(RVTrack& track) {
    if (instance == this && track.mapLine) track.mapLine->redrawTrack(nullptr);
}

void RVGame::HandleReloadRequested(const std::string& block, bool& done) {
    if (instance == this) done = ReloadGameData(block);
}

// ---- the services' reports

void RVGame::connectServices() {
    KWAdManager::SignalRefused.add(this, &RVGame::HandleAdRefused);
    KWAdManager::SignalFailed.add(this, &RVGame::HandleAdFailed);
    KWAdManager::SignalPlaying.add(this, &RVGame::HandleAdPlaying);
    KWAdManager::SignalVideoOpen.add(this, &RVGame::HandleAdVideoOpen);
    RVSyncItems::SignalGranted.add(this, &RVGame::HandleGranted);
}

void RVGame::disconnectServices() {
    KWAdManager::SignalRefused.remove(this, &RVGame::HandleAdRefused);
    KWAdManager::SignalFailed.remove(this, &RVGame::HandleAdFailed);
    KWAdManager::SignalPlaying.remove(this, &RVGame::HandleAdPlaying);
    KWAdManager::SignalVideoOpen.remove(this, &RVGame::HandleAdVideoOpen);
    RVSyncItems::SignalGranted.remove(this, &RVGame::HandleGranted);
}

void RVGame::HandleAdRefused(const std::string& msg) {
    if (instance == this) RVDialogQueue::Dlg(msg);
}

void RVGame::HandleAdFailed(bool& told) {
    if (instance != this) return;
    // Told once: the notice may be on screen or still waiting behind another.
    const auto isFailure = [](const RVDialog* d) { return d && d->_msg == KWAdManager::_errMsg; };
    bool up = isFailure(RVDialogQueue::currentDialog());
    for (const auto& waiting : RVDialogQueue::waitingDialogs()) up = up || isFailure(waiting.get());
    told = !up;
    if (told) RVDialogQueue::Dlg(KWAdManager::_errMsg);
}

void RVGame::HandleAdPlaying(bool playing) {
    if (instance != this) return;
    if (auto notice = _adNotice.lock()) RVDialogQueue::removeDialog(notice.get());
    _adNotice.reset();
    if (!playing) return;
    // While the video plays the screen says so (the desktop's stand-in shows nothing for its length), and
    // the notice takes the taps that would ask for another.
    auto notice = std::make_shared<RVDialog>(KWAdManager::PlayingMsg, std::nullopt, false, RVDlgEffect::None);
    _adNotice = notice;
    RVDialogQueue::addDialog(notice);
}

void RVGame::HandleAdVideoOpen(bool open) {
    if (instance == this) KWSoundManager::setVolume(open ? 0 : 1);
}

void RVGame::HandleGranted(const std::string& sender, const std::string& thing) {
    if (instance != this) return;
    RVDialogQueue::addDialog(std::make_shared<RVDialog>(sender + " has sent you " + thing + ".",
                                                        std::string("OK"), false, RVDlgEffect::None));
}
