#pragma once
#include <memory>
#include <typeinfo>

#include "platform/Signal.h"
#include "platform/scene/Screen.h"
#include "ui/RVPageType.h"
#include "ui/RVScreenId.h"

class RVButton;
class RVDialog;
class RVMenu;
class RVTrainInfo;
namespace platform {
class Node;
}

// What a page is shown for: its train, or (a station without a train) its city.
struct RVPageParams {
    std::shared_ptr<RVTrainInfo> train;
    int cityID = -1;

    static RVPageParams ofTrain(std::shared_ptr<RVTrainInfo> train) {
        RVPageParams p;
        p.train = std::move(train);
        return p;
    }
    static RVPageParams ofCity(int cityID) {
        RVPageParams p;
        p.cityID = cityID;
        return p;
    }
};

// The HUD's buttons that the tutorial points at.
enum class RVHudButton { Menu, Map, Close };

// What the screens ask of the game around them: the HUD's bar and its close mode, the current page, the
// map overlay, a train to show, and another screen opened by its id. The root is the shell of a running
// game and installs itself, as the host installs the platform's services; without it (a test of one
// screen) the null shell answers as a game without a HUD, and nothing opens.
class RVShell {
public:
    virtual ~RVShell() = default;

    // The shell now: the installed one, else the null shell.
    static RVShell& current();
    // Makes shell the current one (none: the null shell) and gives back the one it replaces.
    static RVShell* install(RVShell* shell);

    // The screen as it is now, in points; a default screen while no scene exists.
    platform::Screen screen() const;

    // The HUD. The height of its bar along the bottom, above which pages, lists and the map lay out (0
    // without a HUD); its close mode, in which the close button stands in for the menu and map buttons.
    virtual float bottomInset() const = 0;
    virtual void showClose() = 0;
    virtual void hideClose() = 0;
    virtual bool isShowingClose() const = 0;
    // The close button as if tapped by code: every menu closes, and the map overlay.
    virtual void closeAll() = 0;
    // Raised by the close button (with the button; none when code closes); none without a HUD.
    virtual platform::Signal<RVButton*>* closeSignal() = 0;
    // A HUD button, for a tutorial step to point at; none without a HUD.
    virtual std::shared_ptr<RVButton> hudButton(RVHudButton button) const = 0;

    // Pages. viewTrain shows the train's view while it travels and its station once it stands.
    virtual void viewTrain(const std::shared_ptr<RVTrainInfo>& train, bool fade = false) = 0;
    virtual void GoToPage(RVPageType type, const RVPageParams& params) = 0;
    virtual RVPageType currentPageType() const = 0;
    virtual std::shared_ptr<platform::Node> currentPage() const = 0;

    // The map overlay, above the page and below the menus, closed by the HUD's close button; placeTrain
    // (a new railroad's train) makes it the placement map.
    virtual void showMap(const std::shared_ptr<RVTrainInfo>& placeTrain = nullptr) = 0;
    virtual void hideMap() = 0;
    bool isMapShowing() const { return mapOverlay() != nullptr; }
    virtual std::shared_ptr<platform::Node> mapOverlay() const = 0;

    // The world tick at once: arrivals paid, the next tick's time and the count of arrived trains brought
    // up to date (after a departure, a boost or a shutdown).
    virtual void HandleTrainUpdates() = 0;
    // Trains whose trip is complete, as the last world tick counted them.
    virtual int arrivedTrainCount() const = 0;
    // Whether the experience points changed since the level display last caught up; clearLevelChange
    // says it has.
    virtual bool levelChanged() const = 0;
    virtual void clearLevelChange() = 0;

    // Opens a screen on the menu stack (with back handling unless allowBack is false) and gives it back;
    // none when no such screen is known. Screens that take parameters are opened with their parameter
    // struct, which names the screen's id.
    std::shared_ptr<RVMenu> open(RVScreenId id, bool allowBack = true) {
        return openScreen(id, nullptr, typeid(void), allowBack);
    }
    template <class Params>
    std::shared_ptr<RVMenu> open(const Params& params, bool allowBack = true) {
        return openScreen(Params::id, &params, typeid(Params), allowBack);
    }

    // The answer to every "Get Coins,OK" dialog: its first button opens the bank.
    static void getCoins(RVDialog* dlg);

protected:
    virtual std::shared_ptr<RVMenu> openScreen(RVScreenId id, const void* params, const std::type_info& type,
                                               bool allowBack) = 0;
};

// A game without a HUD, a map or pages: every question has its empty answer and nothing opens.
class RVNullShell : public RVShell {
public:
    float bottomInset() const override { return 0; }
    void showClose() override {}
    void hideClose() override {}
    bool isShowingClose() const override { return false; }
    void closeAll() override {}
    platform::Signal<RVButton*>* closeSignal() override { return nullptr; }
    std::shared_ptr<RVButton> hudButton(RVHudButton) const override { return nullptr; }
    void viewTrain(const std::shared_ptr<RVTrainInfo>&, bool) override {}
    void GoToPage(RVPageType, const RVPageParams&) override {}
    RVPageType currentPageType() const override { return RVPageType::None; }
    std::shared_ptr<platform::Node> currentPage() const override { return nullptr; }
    void showMap(const std::shared_ptr<RVTrainInfo>&) override {}
    void hideMap() override {}
    std::shared_ptr<platform::Node> mapOverlay() const override { return nullptr; }
    void HandleTrainUpdates() override {}
    int arrivedTrainCount() const override { return 0; }
    bool levelChanged() const override { return false; }
    void clearLevelChange() override {}

protected:
    std::shared_ptr<RVMenu> openScreen(RVScreenId, const void*, const std::type_info&, bool) override {
        return nullptr;
    }
};

// The shell now (RVShell::current()).
inline RVShell& shell() { return RVShell::current(); }
