#include "menus/RVMainMenu.h"

#include "menus/RVMenuFrame.h"

RVMainMenu::RVMainMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
}
