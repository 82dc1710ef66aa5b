#include "menus/RVEventMenu.h"

#include "menus/RVMenuFrame.h"

RVEventMenu::RVEventMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
    RVMenuFrame::addTitle(*this, "daily event");
}
