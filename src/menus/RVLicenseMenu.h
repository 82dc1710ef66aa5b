#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/RVMenu.h"

class RVButton;
class RVDialog;
namespace platform {
class Label;
}

// The regional licences: the six regions, each owned or for sale for coins.
class RVLicenseMenu : public RVMenu {
public:
    RVLicenseMenu();

    static constexpr int licenseCost = 50000;
    // Keys of the player's licences and region names of the city table, in screen order.
    static const std::array<const char*, 6> regions;
    static const std::array<const char*, 6>& regionOrder;

    // The picture of a region: "license_" + the name without spaces, "_locked" while not owned.
    static std::string licenseImage(const std::string& region, bool owned);

    std::shared_ptr<platform::Label> titleLbl;
    std::shared_ptr<platform::Label> costLbl;
    std::vector<std::shared_ptr<RVButton>> regionButtons;

    void HandleLicenseBtn(RVButton* button);
    void HandleLicenseDlg(RVDialog* dialog);

    // The licences in two rows of three over the screen, the price under them.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    void refreshTitle();
};
