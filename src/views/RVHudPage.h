#pragma once
#include <memory>
#include <string>

#include "platform/Signal.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "views/RVPage.h"

class RVButton;
class RVDialog;

// The always-on-top bar: crate, bux and coin counters, the menu and map buttons, the close button that
// takes their place while menus or the map are open, and the free-gift / video-offer button.
class RVHudPage : public RVPage {
public:
    RVHudPage();

    // Raised by the close button; the argument is absent when code closes everything.
    platform::Signal<RVButton*> SignalClose;

    std::shared_ptr<platform::NineSliceSprite> _bottomBar;
    std::shared_ptr<RVButton> _menuButton;
    std::shared_ptr<RVButton> _mapButton;
    std::shared_ptr<RVButton> _closeButton;
    std::shared_ptr<platform::Label> _coinLbl, _buxLbl, _crateLbl;
    std::shared_ptr<platform::Sprite> coin, bux, crate;
    std::shared_ptr<RVButton> _offerBtn;
    std::shared_ptr<platform::Sprite> _offerBadge;
    bool _offerAvailable = false;
    float bottomHeight = 14;

    // The counters' texts as last shown.
    std::string coinsText;
    std::string buxText;
    std::string cratesText;

    // Re-reads the balances; a counter whose text changed bobs once.
    void refresh();

    void showClose();
    // Back to the normal bar; safe to run any number of times.
    void hideClose(RVButton* button);
    bool isShowingClose() const;
    void closeButton(RVButton* button);
    // At start-up: a game left between building its first track (or engine) and opening the menu gets
    // back the banner that the close button would have shown.
    void resumeTutorial();
    void menuButton(RVButton* button);
    void mapButton(RVButton* button);

    // Whether the offer button should show; the root asks every 60 frames.
    void TrySpawnVideo();
    void RefreshOffer();  // shows or hides the offer button for the gift and ladder as they stand now
    void ToggleOffer(bool show);
    void HandleOfferBtn(RVButton* button);
    void HandleFreeBuxDialog(RVDialog* dlg);
    // The free-bux question waiting or shown: a second tap asks no second one, which would pay nothing.
    std::weak_ptr<RVDialog> _freeBuxDlg;

    void layoutScreen(const platform::ScreenSize& size) override;

private:
    float barY() const { return _bottomBar->y(); }
    void placeOffer(float hw, float hh);
    void layoutCounters();
};
