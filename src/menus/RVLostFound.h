#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>

#include "core/RVPlayer.h"
#include "ui/RVMenu.h"

class RVButton;
class RVDialog;
class RVList;
class RVLabel;
class RVListItem;
namespace platform {
class Sprite;
}

// The lost-and-found screen: a row for the pot's bux and one per stored part, with a Reset once the
// pot is full. Its limits bound the player's pot.
class RVLostFound : public RVMenu {
public:
    static constexpr int maxLFBux = RVPlayer::maxLFBux;
    static constexpr int maxLFPieces = RVPlayer::maxLFPieces;

    RVLostFound();

    // Takes the item list off the screen, which stays open and shows no items.
    void Reset();

    void drawItem(RVListItem* row);
    void HandleInfoButton(RVButton* btn);
    void HandleResetBtn(RVButton* btn);
    void HandleResetDlg(RVDialog* dlg);

    // The facts of one engine as its info dialogs show them.
    static std::string EngineFactsText(int engineID);

    std::shared_ptr<RVList> _list;
    std::shared_ptr<RVButton> _resetBtn;

    // The rows under the band along the top edge, the reset button on the bottom bar.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    static constexpr float bandHeight = 35;
    std::shared_ptr<platform::Sprite> _band;
    std::shared_ptr<RVLabel> _title;
};
