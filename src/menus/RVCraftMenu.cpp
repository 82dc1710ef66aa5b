#include "menus/RVCraftMenu.h"

#include "menus/RVMenuFrame.h"

RVCraftMenu::RVCraftMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
    RVMenuFrame::addTitle(*this, "craft");
}
