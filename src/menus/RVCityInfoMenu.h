#pragma once
#include <memory>

#include "ui/RVMenu.h"
#include "ui/RVScreenId.h"

class RVButton;
class RVCity;
class RVDialog;
class RVLabel;
class RVStationPage;
namespace platform {
class NineSliceSprite;
}

// What the city info screen is opened for: the city, and the station page it was opened from (its crate
// offer is sold here too).
struct RVCityInfoMenuParams {
    static constexpr RVScreenId id = RVScreenId::CityInfoMenu;
    std::shared_ptr<RVCity> city;
    RVStationPage* stationPage = nullptr;
};

// The station's information screen: its stockyard capacity, an upgrade sold for bux, and the
// station's crate offer as a way back into the station page's own purchase.
class RVCityInfoMenu : public RVMenu {
public:
    explicit RVCityInfoMenu(const RVCityInfoMenuParams& params = {});

    // Stockyard slots one upgrade adds, and its price in bux.
    static constexpr int slotsUpgrade = 5;
    static constexpr int buxCost = 10;

    std::shared_ptr<RVCity> city;
    std::shared_ptr<RVLabel> capacityLbl;
    RVStationPage* _stationPage = nullptr;

    std::shared_ptr<RVLabel> _nameLbl;
    std::shared_ptr<RVButton> _upgradeBtn;
    std::shared_ptr<RVLabel> _itemsLbl;
    std::shared_ptr<RVButton> _crateBtn;

    void HandleAddCapBtn(RVButton* btn);
    void HandleAddCapDlg(RVDialog* dlg);
    void HandleBuyCrate(RVButton* btn);

    // The city's plate hanging from the top edge, the rest in a column under it.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    void refreshCapacity();
    std::shared_ptr<platform::NineSliceSprite> _plate;
};
