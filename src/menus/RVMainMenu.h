#pragma once
#include <any>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/scene/Label.h"
#include "ui/RVMenu.h"

class RVButton;
class RVDialog;
class RVYardInfo;
class RVYardList;

// The main menu: a grid of eleven icon buttons that open the other screens, start a new railroad and
// ask about the maker's other games. Locks, badges and tutorial pointers are settled when it is built.
class RVMainMenu : public RVMenu {
public:
    RVMainMenu();

    static constexpr int cellCount = 11;
    // Atlas elements and captions in cell order; a tapped button finds its action by its caption.
    static const std::array<std::string, cellCount> icons;
    static const std::array<std::string, cellCount> lbls;

    // The maker's web site (a setting of the deployment), for the more-games page.
    static inline std::string makerWebsite = "https://www.kestrelworks.example";

    float btnSpacingX = 10;
    float btnSpacingY = 10;
    // Where cell k's button stands on a screen of that size (stage points).
    static platform::Vec2 cellPosition(int k, float screenWidth, float screenHeight, float buttonWidth);
    // The grid spreads over the new size; captions and badges go with their buttons.
    void layoutScreen(const platform::ScreenSize& size) override;
    std::shared_ptr<RVYardList> _yardPicker;

    void HandleMenuButton(RVButton* button);
    void HandleNewRRButton();
    void HandleEnginePickerSelection(std::shared_ptr<RVYardInfo> yardInfo);
    void HandlePurchaseDlg(RVDialog* dialog);
    void HandleTutorialDlg(RVDialog* dialog);
    void HandleMoreGameDlg(RVDialog* dialog);

    // The button of a cell, found among the children by its cell index; null when there is none.
    RVButton* buttonAt(int cell) const;
    // The badge node of a cell and its number label, null when the cell has no badge.
    platform::Node* badgeAt(int cell) const;
    platform::Label* badgeLabelAt(int cell) const;
    platform::Label* captionAt(int cell) const;

private:
    void addBadge(int cell, const RVButton& button, const std::string& text, bool sliced, float width);
    static void placeCaption(platform::Label& caption, const RVButton& button);
    void placeBadge(int cell, const RVButton& button);
};
