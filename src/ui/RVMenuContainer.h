#pragma once
#include <memory>
#include <vector>

#include "platform/scene/Container.h"
#include "ui/RVMenu.h"

class RVButton;

// The stack of open menus on the main stage, under the HUD. One tap of the HUD close button (the shell's
// close signal) closes all.
class RVMenuContainer : public platform::Container {
public:
    RVMenuContainer();
    ~RVMenuContainer() override;

    // The one container of the game (the last one built).
    static RVMenuContainer* instance;

    void addMenu(const std::shared_ptr<RVMenu>& menuItem, bool allowBack);
    void goBack(RVButton* btn);
    void remMenu(const RVMenu* menuItem);
    void dismissAllMenus();

    static const std::vector<std::shared_ptr<RVMenu>>& menus();
    static RVMenu* topMenu();

private:
    // Takes the close-button binding a menu brought, if it brought one.
    void unbind(const RVMenu* menuItem);

    std::vector<std::shared_ptr<RVMenu>> _menus;
    // The menus pushed with a back binding on the close button; each gives its binding back when it
    // leaves the stack, however it leaves.
    std::vector<const RVMenu*> _bound;
};
