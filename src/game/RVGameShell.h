#pragma once
#include "ui/RVScreenRegistry.h"
#include "ui/RVShell.h"

class RVGame;

// The shell of a running game: what the screens ask of the root, answered by the root, its HUD, its menu
// stack and its pages. The root owns one and installs it while it lives.
class RVGameShell : public RVShell {
public:
    explicit RVGameShell(RVGame& game);
    ~RVGameShell() override;
    RVGameShell(const RVGameShell&) = delete;
    RVGameShell& operator=(const RVGameShell&) = delete;

    // How each screen is made; the root fills it with every screen of the game.
    RVScreenRegistry screens;

    float bottomInset() const override;
    void showClose() override;
    void hideClose() override;
    bool isShowingClose() const override;
    void closeAll() override;
    platform::Signal<RVButton*>* closeSignal() override;
    std::shared_ptr<RVButton> hudButton(RVHudButton button) const override;

    void viewTrain(const std::shared_ptr<RVTrainInfo>& train, bool fade) override;
    void GoToPage(RVPageType type, const RVPageParams& params) override;
    RVPageType currentPageType() const override;
    std::shared_ptr<platform::Node> currentPage() const override;

    void showMap(const std::shared_ptr<RVTrainInfo>& placeTrain) override;
    void hideMap() override;
    std::shared_ptr<platform::Node> mapOverlay() const override;

    void HandleTrainUpdates() override;
    int arrivedTrainCount() const override;
    bool levelChanged() const override;
    void clearLevelChange() override;

protected:
    std::shared_ptr<RVMenu> openScreen(RVScreenId id, const void* params, const std::type_info& type,
                                       bool allowBack) override;

private:
    RVGame& _game;
};
