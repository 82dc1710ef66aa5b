#include "screens/RVJobsMapList.h"

#include "menus/RVMenuFrame.h"

RVJobsMapList::RVJobsMapList(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
}
