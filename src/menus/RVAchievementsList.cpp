#include "menus/RVAchievementsList.h"

#include "menus/RVMenuFrame.h"

RVAchievementsList::RVAchievementsList(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
    RVMenuFrame::addTitle(*this, "awards");
}
