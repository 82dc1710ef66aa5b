#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/scene/Geometry.h"
#include "platform/scene/Sprite.h"
#include "ui/RVMenu.h"

class RVButton;
class RVDialog;
class RVLabel;

// The bank: bux for coins at a rate that changes once per local day. Two arrows choose the amount (a
// tap steps by one, a hold runs faster the longer it lasts); "exchange" asks before it trades.
class RVBankMenu : public RVMenu {
public:
    RVBankMenu();

    static constexpr int rateMin = 100;
    // Never reached: the rate runs to rateMax - 1.
    static constexpr int rateMax = 400;
    int coinsPerBux = 100;
    int buxAmt = 1;
    // 64 bits: a large bux balance at the top rate does not fit 32.
    int64_t coinAmt = 0;
    int ticks = 0;
    int ticksPerBux = 25;
    std::shared_ptr<RVLabel> buxLbl, coinLbl, rateLbl;
    std::shared_ptr<RVButton> leftBtn, rightBtn, exchangeBtn;
    double holdStart = 0;
    RVButton* held = nullptr;

    // The day's rate for a local date: 100 + the first draw seeded with year + day of year, mod 300.
    static int RateForDate(int year, int dayOfYear);
    // Green from 300, yellow from 200, red below.
    static platform::Color RateColor(int coinsPerBux);

    void HandleArrowBtnStart(RVButton* btn);
    void HandleArrowBtnEnd(RVButton* btn);
    void HandleUpdate();
    void HandleExchangeBtn(RVButton* btn);
    void HandleExchangeDlg(RVDialog* dlg);

    void onAddedToStage() override;
    void onRemovedFromStage() override;

    // The bux and the coins a quarter of the width either side of the middle, the rate and the exchange
    // button on the bottom bar.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    void showAmounts();
    std::shared_ptr<platform::Sprite> _bux, _coin;
    std::shared_ptr<RVLabel> _equals, _rateTitle;
};
