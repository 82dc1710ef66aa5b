#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/scene/Label.h"
#include "ui/RVMenu.h"

// The regional licences: the six regions, each owned or for sale.
class RVLicenseMenu : public RVMenu {
public:
    explicit RVLicenseMenu(const std::map<std::string, std::any>& args = {});

    static constexpr int licenseCost = 50000;
    static const std::array<const char*, 6> regionOrder;

    std::vector<std::shared_ptr<platform::Label>> rows;
};
