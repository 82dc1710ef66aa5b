#pragma once
#include <any>
#include <map>
#include <string>

#include "ui/RVMenu.h"

// The friend list. So far only its titled frame; the HUD close button closes it.
class RVFriendList : public RVMenu {
public:
    explicit RVFriendList(const std::map<std::string, std::any>& args = {});
};
