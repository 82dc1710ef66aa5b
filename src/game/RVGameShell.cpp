/*
 * Answers what the screens ask of the running game by passing each request to the root, its HUD or
 * its menu stack, and sets down how the screens are built. The constructor fills the registry and
 * then installs the object as the current shell; openScreen later takes a maker from that registry
 * and hands the new menu to the container. The HUD and the container can be absent, so calls that
 * need them test first and answer with zero, false, null or no action.
 */
#include "game/RVGameShell.h"

#include "game/RVGame.h"
#include "menus/RVAchievementsList.h"
#include "menus/RVBankMenu.h"
#include "menus/RVCityInfoMenu.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVEventMenu.h"
#include "menus/RVFriendList.h"
#include "menus/RVLicenseMenu.h"
#include "menus/RVLostFound.h"
#include "menus/RVMainMenu.h"
#include "menus/RVOptionsMenu.h"
#include "menus/RVProgGifts.h"
#include "menus/RVStatsMenu.h"
#include "screens/RVJobsMapList.h"
#include "screens/RVTrainInfoMenu.h"
#include "screens/RVTrainSwitcher.h"
#include "screens/RVTrainsList.h"
#include "screens/RVYardList.h"
#include "ui/RVButton.h"
#include "ui/RVMenuContainer.h"
#include "views/RVHudPage.h"
#include "views/RVMapPage.h"
#include "views/RVPage.h"

namespace {

// For screens built without parameters: the id alone picks the maker, and each call of it builds a
// new screen.
template <class Screen>
void addPlain(RVScreenRegistry& screens, RVScreenId id) {
    screens.add(id, [] { return std::make_shared<Screen>(); });
}

// No id is passed here: the Params type is all the registry is given to tell these screens apart,
// so two screens must not share one.
template <class Screen, class Params>
void addWith(RVScreenRegistry& screens) {
    screens.add<Params>([](const Params& params) { return std::make_shared<Screen>(params); });
}

}  // namespace

RVGameShell::RVGameShell(RVGame& game) : _game(game) {
    addPlain<RVMainMenu>(screens, RVScreenId::MainMenu);
    addPlain<RVBankMenu>(screens, RVScreenId::BankMenu);
    addPlain<RVProgGifts>(screens, RVScreenId::ProgGifts);
    addPlain<RVLicenseMenu>(screens, RVScreenId::LicenseMenu);
    addPlain<RVOptionsMenu>(screens, RVScreenId::OptionsMenu);
    addPlain<RVStatsMenu>(screens, RVScreenId::StatsMenu);
    addPlain<RVEventMenu>(screens, RVScreenId::EventMenu);
    addPlain<RVLostFound>(screens, RVScreenId::LostFound);
    addPlain<RVAchievementsList>(screens, RVScreenId::AchievementsList);
    addWith<RVCraftMenu, RVCraftMenuParams>(screens);
    addWith<RVFriendList, RVFriendListParams>(screens);
    addWith<RVTrainsList, RVTrainsListParams>(screens);
    addWith<RVTrainInfoMenu, RVTrainInfoMenuParams>(screens);
    addWith<RVCityInfoMenu, RVCityInfoMenuParams>(screens);
    addWith<RVJobsMapList, RVJobsMapListParams>(screens);
    addWith<RVYardList, RVYardListParams>(screens);
    // The maker is static and its lambda captures nothing, so it does not depend on this shell
    // staying alive.
    RVTrainBar::maker = [](int trainId, bool hide) {
        return std::make_shared<RVTrainSwitcher>(trainId, hide);
    };
    // Installed last, so that whoever reaches the current shell finds the registry filled.
    install(this);
}

// If shell B is built while A lives, B becomes current; destroying A then fails the test and
// leaves B installed.
RVGameShell::~RVGameShell() {
    // As the root's own instance: the last one built is the current one, and one that goes leaves none.
    if (&current() == this) install(nullptr);
}

float RVGameShell::bottomInset() const { return _game.gameHud ? _game.gameHud->bottomHeight : 0; }

void RVGameShell::showClose() {
    if (_game.gameHud) _game.gameHud->showClose();
}

void RVGameShell::hideClose() {
    if (_game.gameHud) _game.gameHud->hideClose(nullptr);
}

bool RVGameShell::isShowingClose() const { return _game.gameHud && _game.gameHud->isShowingClose(); }

void RVGameShell::closeAll() {
    if (_game.gameHud) _game.gameHud->closeButton(nullptr);
}

// The pointer leads into the HUD, which keeps ownership: test it for null and don't hold it longer
// than the HUD lives.
platform::Signal<RVButton*>* RVGameShell::closeSignal() {
    return _game.gameHud ? &_game.gameHud->SignalClose : nullptr;
}

std::shared_ptr<RVButton> RVGameShell::hudButton(RVHudButton button) const {
    const auto& hud = _game.gameHud;
    if (!hud) return nullptr;
    switch (button) {
        case RVHudButton::Menu:
            return hud->_menuButton;
        case RVHudButton::Map:
            return hud->_mapButton;
        case RVHudButton::Close:
            return hud->_closeButton;
    }
    // Reached only by a value outside the three cases; without a default label, a compiler can
    // warn when an enumerator is added and not handled.
    return nullptr;
}

void RVGameShell::viewTrain(const std::shared_ptr<RVTrainInfo>& train, bool fade) {
    RVGame::viewTrain(train, fade);
}

void RVGameShell::GoToPage(RVPageType type, const RVPageParams& params) { _game.GoToPage(type, params); }

RVPageType RVGameShell::currentPageType() const { return _game._currentPageType; }

std::shared_ptr<platform::Node> RVGameShell::currentPage() const { return _game._currentPage; }

// Without a HUD the map still opens, but no close handler is connected here, and hideMap has to
// take it down.
void RVGameShell::showMap(const std::shared_ptr<RVTrainInfo>& placeTrain) {
    RVMapParams params;
    params.placeTrain = placeTrain;
    _game.showMap(params);
    // The close button takes the overlay down and gives the bar back.
    if (auto& hud = _game.gameHud) {
        hud->SignalClose.add(&_game, &RVGame::hideMap);
        hud->SignalClose.add(hud.get(), &RVHudPage::hideClose);
    }
}

void RVGameShell::hideMap() { _game.hideMap(nullptr); }

std::shared_ptr<platform::Node> RVGameShell::mapOverlay() const { return _game._mapPage; }

void RVGameShell::HandleTrainUpdates() { _game.HandleTrainUpdates(); }

int RVGameShell::arrivedTrainCount() const { return _game.arrivedTrains; }

// Reading the flag leaves it set; it keeps answering true until clearLevelChange is called.
bool RVGameShell::levelChanged() const { return _game.redrawLvl; }

void RVGameShell::clearLevelChange() { _game.redrawLvl = false; }

std::shared_ptr<RVMenu> RVGameShell::openScreen(RVScreenId id, const void* params, const std::type_info& type,
                                                bool allowBack) {
    // Tested before the screen is made, so none is built with no stack to go on. The caller also
    // gets null when the registry gives no menu.
    if (!_game.menuContainer) return nullptr;
    auto menu = screens.make(id, params, type);
    if (menu) _game.menuContainer->addMenu(menu, allowBack);
    return menu;
}
