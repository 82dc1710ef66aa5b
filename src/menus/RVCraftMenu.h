#pragma once
#include <memory>
#include <string>

#include "menus/RVCraftMenuItem.h"
#include "screens/RVYardList.h"
#include "ui/RVMenu.h"

class RVButton;
class RVDialog;

// The craft screen: Crates, Parts and Yard tabs on its bottom bar, one page shown at a time.
class RVCraftMenu : public RVMenu, public RVYardListHost {
public:
    // "menuType" (RVCraftMenuItem, optional): the tab to show first; Crates without it.
    explicit RVCraftMenu(const std::map<std::string, std::any>& args = {});

    // "Crates", "Crates (7)", "Crates (99+)".
    static std::string TabLabel(const std::string& word, int count);

    void swapMenu(RVCraftMenuItem menu);
    void updateCounts() override;
    void HandleMenuToggle(RVButton* btn);
    void HandleTutorialDlg(RVDialog* dlg);
    // Points at the tab that carries on a crafting run cut short by a restart.
    void resumeTutorial();

    std::shared_ptr<platform::Container> _subContainer;
    RVCraftMenuItem _currentSub = RVCraftMenuItem::Crates;
    float _bottomHeight = 28;
    std::shared_ptr<RVButton> _crateBtn, _partBtn, _yardBtn;

    // The page over the screen, the tabs on the bottom bar from its left end.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    RVButton* tabButton(RVCraftMenuItem item) const;
};
