#pragma once
#include <memory>
#include <string>

#include "menus/RVCraftMenuItem.h"
#include "screens/RVYardList.h"
#include "ui/RVMenu.h"
#include "ui/RVScreenId.h"

class RVButton;
class RVDialog;

// What the craft screen opens on: the tab shown first.
struct RVCraftMenuParams {
    static constexpr RVScreenId id = RVScreenId::CraftMenu;
    RVCraftMenuItem menuType = RVCraftMenuItem::Crates;
};

// The craft screen: Crates, Parts and Yard tabs on its bottom bar, one page shown at a time.
class RVCraftMenu : public RVMenu, public RVYardListHost {
public:
    explicit RVCraftMenu(const RVCraftMenuParams& params = {});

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
