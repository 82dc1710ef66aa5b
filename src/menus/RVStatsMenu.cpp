#include "menus/RVStatsMenu.h"

#include "menus/RVMenuFrame.h"

RVStatsMenu::RVStatsMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
    RVMenuFrame::addTitle(*this, "stats");
}
