#include "menus/RVBankMenu.h"

#include "menus/RVMenuFrame.h"

RVBankMenu::RVBankMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
}
