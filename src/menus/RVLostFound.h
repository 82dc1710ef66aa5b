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
class RVListItem;

// The lost-and-found screen: a row for the pot's bux and one per stored part, with a Reset once the
// pot is full. Its limits bound the player's pot.
class RVLostFound : public RVMenu {
public:
    static constexpr int maxLFBux = RVPlayer::maxLFBux;
    static constexpr int maxLFPieces = RVPlayer::maxLFPieces;

    explicit RVLostFound(const std::map<std::string, std::any>& args = {});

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
};
