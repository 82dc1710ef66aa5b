/*
 * Keeps open menus in a vector whose back is the top one. A menu added with allowBack also adds a
 * goBack handler to the shell's close signal and is noted in _bound, so that leaving the stack can
 * take the handler away again.
 */
#include "ui/RVMenuContainer.h"

#include <algorithm>

#include "ui/RVShell.h"

RVMenuContainer* RVMenuContainer::instance = nullptr;

RVMenuContainer::RVMenuContainer() { instance = this; }

RVMenuContainer::~RVMenuContainer() {
    if (instance == this) instance = nullptr;
}

void RVMenuContainer::addMenu(const std::shared_ptr<RVMenu>& menuItem, bool allowBack) {
    if (!menuItem) return;
    // Without a close signal the menu is still shown and stacked, just with no binding.
    if (auto* close = shell().closeSignal()) {
        shell().showClose();
        if (allowBack) {
            close->add(this, &RVMenuContainer::goBack);
            _bound.push_back(menuItem.get());
        }
    }
    addChild(menuItem);
    _menus.push_back(menuItem);
}

void RVMenuContainer::goBack(RVButton*) {
    if (_menus.empty()) return;
    remMenu(_menus.back().get());
    if (_menus.empty()) shell().hideClose();
}

void RVMenuContainer::unbind(const RVMenu* menuItem) {
    auto it = std::find(_bound.begin(), _bound.end(), menuItem);
    if (it == _bound.end()) return;
    _bound.erase(it);
    if (auto* close = shell().closeSignal()) close->remove(this, &RVMenuContainer::goBack);
}

void RVMenuContainer::remMenu(const RVMenu* menuItem) {
    // The erase comes last because _menus may hold the final reference, and the steps before it
    // still use the pointer.
    removeChild(menuItem);
    unbind(menuItem);
    auto it = std::find_if(_menus.begin(), _menus.end(), [&](const auto& m) { return m.get() == menuItem; });
    if (it != _menus.end()) _menus.erase(it);
}

void RVMenuContainer::dismissAllMenus() {
    removeAllChildren();
    // unbind changes _bound but not _menus, so this loop stays valid.
    for (const auto& m : _menus) unbind(m.get());
    _menus.clear();
}

const std::vector<std::shared_ptr<RVMenu>>& RVMenuContainer::menus() {
    static const std::vector<std::shared_ptr<RVMenu>> none;
    return instance ? instance->_menus : none;
}

RVMenu* RVMenuContainer::topMenu() {
    const auto& m = menus();
    return m.empty() ? nullptr : m.back().get();
}
