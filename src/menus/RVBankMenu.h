#pragma once
#include "ui/RVMenu.h"

// The bank: bux for coins at the day's rate.
class RVBankMenu : public RVMenu {
public:
    explicit RVBankMenu(const std::map<std::string, std::any>& args = {});
};
