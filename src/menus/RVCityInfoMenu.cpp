#include "menus/RVCityInfoMenu.h"

#include "menus/RVMenuFrame.h"

RVCityInfoMenu::RVCityInfoMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
}
