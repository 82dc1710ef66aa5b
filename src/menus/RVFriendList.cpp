#include "menus/RVFriendList.h"

#include "menus/RVMenuFrame.h"

RVFriendList::RVFriendList(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
    RVMenuFrame::addTitle(*this, "friends");
}
