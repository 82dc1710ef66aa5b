#include "screens/RVTrainsList.h"

#include "menus/RVMenuFrame.h"

RVTrainsList::RVTrainsList(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
}
