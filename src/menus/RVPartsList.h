#pragma once
#include <any>
#include <map>
#include <memory>

#include "menus/RVCraftMode.h"
#include "ui/RVMenu.h"

class RVButton;
class RVCraftMenu;
class RVDialog;
class RVEngineInfo;
class RVList;
class RVListItem;
namespace platform {
class Label;
}

// The craft screen's Parts page: a row per engine with parts held, crafting engines and fuel cars
// into the yard, the engine's facts and gifting a part to a friend.
class RVPartsList : public RVMenu {
public:
    // "bottomHeight" (float) and "craftMenu" (RVCraftMenu*), both optional.
    explicit RVPartsList(const std::map<std::string, std::any>& args = {});

    void Reload();
    void drawItem(RVListItem* row);
    void HandleCraftButton(RVButton* btn);
    void HandleInfoButton(RVButton* btn);
    void HandleGiftButton(RVButton* btn);
    void itemClicked(RVListItem* row);
    void HandleCraftChoiceDlg(RVDialog* dlg);
    void askCraft(const RVEngineInfo& engine, RVCraftMode mode);
    void HandlePurchaseDlg(RVDialog* dlg);
    void HandleGiftDialog(RVDialog* dlg);

    // Completes every engine-set award whose four engines are now all owned, in table order.
    static void CheckEngineSets();

    std::shared_ptr<RVList> _list;
    float _bottomHeight = 0;
    RVCraftMenu* _craftMenu = nullptr;
    std::shared_ptr<platform::Label> _emptyLbl;

private:
    void addRows();
};
