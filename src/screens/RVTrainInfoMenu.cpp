#include "screens/RVTrainInfoMenu.h"

#include "menus/RVMenuFrame.h"

RVTrainInfoMenu::RVTrainInfoMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
}
