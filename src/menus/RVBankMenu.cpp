/*
 * Trades bux for coins at a rate drawn from the date when the menu is built. A press on an arrow
 * changes buxAmt by one and starts a hold; the frame handler then moves ticks, from which it
 * derives buxAmt, until the release clears holdStart. showAmounts turns buxAmt into coinAmt and
 * refreshes both labels. The exchange button only queues a question, and the balances change in
 * that dialog's handler, after the bux balance has been checked again.
 */
#include "menus/RVBankMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "menus/RVMenuFrame.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Services.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVShell.h"

namespace {

// Without a clock this gives 0, which HandleUpdate reads as "no arrow held": taps still step the
// amount, but holding does nothing more.
double secondsSinceLaunch() {
    auto* clock = platform::services().clock;
    return clock ? clock->secondsSinceLaunch() : 0;
}

std::shared_ptr<RVDialog> dialog(const std::string& msg, const std::string& buttons,
                                 RVDlgEffect effect = RVDlgEffect::None) {
    return std::make_shared<RVDialog>(msg, buttons, false, effect);
}

}  // namespace

// The remainder is taken over rateMax - rateMin, so a draw of 725 gives 100 + 725 % 300 = 225. The
// seed is a plain sum, so day 10 of 2024 and day 9 of 2025 both seed with 2034 and share a rate.
int RVBankMenu::RateForDate(int year, int dayOfYear) {
    RVSeededRandom rng(year + dayOfYear);
    return rateMin + rng.Next() % (rateMax - rateMin);
}

// The thresholds follow from the bounds: a third of 300 is 100, so 299 is still yellow and 300 is
// green. Changing rateMin or rateMax moves the colours along with the rates.
platform::Color RVBankMenu::RateColor(int rate) {
    const int third = (rateMax - rateMin) / 3;
    if (rate >= rateMin + 2 * third) return platform::Color::bytes(0, 255, 0);
    if (rate >= rateMin + third) return platform::Color::bytes(255, 235, 4);
    return platform::Color::bytes(255, 0, 0);
}

// The rate is read once, so a menu left open past midnight keeps the rate it shows. The amount
// starts at 1 even for a player without bux; the balance is applied at an arrow press and again
// before the trade.
RVBankMenu::RVBankMenu() {
    const auto today = platform::DateTime::Now();
    coinsPerBux = RateForDate(today.Year(), today.DayOfYear());
    buxAmt = 1;
    coinAmt = coinsPerBux;

    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
    RVMenuFrame::addTitle(*this, "bank");

    _bux = addChild(platform::Sprite::create("bux"));
    _bux->setScale(2);
    buxLbl = addChild(std::make_shared<RVLabel>(KWUtils::NumberWithCommas(buxAmt)));
    buxLbl->setScale(2);

    leftBtn = addChild(std::make_shared<RVButton>("train_focus_top_button_left"));
    leftBtn->setAnchorX(1);
    rightBtn = addChild(std::make_shared<RVButton>("train_focus_top_button_right"));
    rightBtn->setAnchorX(0);
    // A finger may slide off the arrow before it lifts, so both kinds of release end the hold.
    // Without the outside one holdStart would stay set and the amount would keep running.
    for (auto* arrow : {leftBtn.get(), rightBtn.get()}) {
        arrow->SignalPress.add(this, &RVBankMenu::HandleArrowBtnStart);
        arrow->SignalRelease.add(this, &RVBankMenu::HandleArrowBtnEnd);
        arrow->SignalReleaseOutside.add(this, &RVBankMenu::HandleArrowBtnEnd);
    }

    _coin = addChild(platform::Sprite::create("coin"));
    _coin->setScale(2);
    coinLbl = addChild(std::make_shared<RVLabel>(KWUtils::NumberWithCommas(coinAmt)));
    coinLbl->setScale(2);

    _equals = addChild(std::make_shared<RVLabel>("="));
    _equals->setScale(2);

    RVMenuFrame::addBottomBar(*this);
    rateLbl = addChild(std::make_shared<RVLabel>(KWUtils::NumberWithCommas(coinsPerBux) + " coins per bux"));
    rateLbl->setColor(RateColor(coinsPerBux));
    _rateTitle = addChild(std::make_shared<RVLabel>("today's exchange rate:"));

    exchangeBtn = addChild(std::make_shared<RVButton>("craft_button_on"));
    exchangeBtn->AddLabel("silkscreen", "exchange", platform::Color{1, 1, 1, 1});
    exchangeBtn->SignalRelease.add(this, &RVBankMenu::HandleExchangeBtn);
    layoutScreen(shell().screen().size());
}

// Labels and arrows are placed from the sprite they belong to, and the rate's title from the rate,
// so those anchors must be positioned first.
void RVBankMenu::layoutScreen(const platform::ScreenSize& size) {
    const float hw = size.halfWidth();
    _bux->setPosition(-hw * 0.5f, 16);
    buxLbl->setPosition(_bux->x() - 4, _bux->y() + 22);
    leftBtn->setPosition(_bux->x() - 10, _bux->y() - 3);
    rightBtn->setPosition(_bux->x() + 10, _bux->y() - 3);
    _coin->setPosition(hw * 0.5f, 16);
    coinLbl->setPosition(_coin->x() - 4, _coin->y() + 20);
    _equals->setPosition(0, coinLbl->y());
    // The rate stands over the bottom bar, the exchange button on it.
    rateLbl->setPosition(0, RVBottomBar::top(size) + 12);
    _rateTitle->setPosition(0, rateLbl->y() + 9);
    exchangeBtn->setPosition(0, RVBottomBar::buttonY(size));
    platform::Container::layoutScreen(size);
}

void RVBankMenu::onAddedToStage() {
    if (auto* scene = platform::Scene::current())
        scene->SignalEnterFrame.add(this, &RVBankMenu::HandleUpdate);
    RVMenu::onAddedToStage();
}

// Undoes the subscription made in onAddedToStage, so that the scene's frame signal does not go on
// calling a menu that has left the stage.
void RVBankMenu::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current())
        scene->SignalEnterFrame.remove(this, &RVBankMenu::HandleUpdate);
    RVMenu::onRemovedFromStage();
}

// The floor of 1 comes before the balance limit, so a player with no bux ends at 0 and not at 1.
// ticks is then set afresh from the amount, 7 bux giving 175, so that a hold continues from the
// number just chosen. The labels follow on the next frame or on release.
void RVBankMenu::HandleArrowBtnStart(RVButton* btn) {
    held = btn;
    holdStart = secondsSinceLaunch();
    buxAmt += btn == rightBtn.get() ? 1 : -1;
    if (buxAmt <= 0) buxAmt = 1;
    if (RVPlayer::bux() < buxAmt) buxAmt = RVPlayer::bux();
    ticks = buxAmt * ticksPerBux;
}

void RVBankMenu::HandleArrowBtnEnd(RVButton*) {
    holdStart = 0;
    // A tap that ends before the next frame still shows the amount it chose.
    showAmounts();
}

// The step is the whole seconds held, at most 10 ticks a frame, so nothing moves in the first
// second and a short tap stays a single step. After three seconds a hold adds 3 ticks a frame, and
// at 25 ticks per bux the amount rises about every eighth or ninth frame. ticks itself is not
// clamped; the next press resets it.
void RVBankMenu::HandleUpdate() {
    if (holdStart == 0) return;
    const int before = buxAmt;
    const int step = int(std::min(10.0, std::trunc(secondsSinceLaunch() - holdStart)));
    ticks += held == rightBtn.get() ? step : -step;
    buxAmt = std::max(1, ticks / ticksPerBux);
    buxAmt = std::min(buxAmt, RVPlayer::bux());
    showAmounts();
    if (buxAmt != before) KWSoundManager::PlaySound("menuClick");
}

// The cast comes before the multiplication, so the product is computed in 64 bits and not widened
// after it has overflowed.
void RVBankMenu::showAmounts() {
    coinAmt = int64_t(coinsPerBux) * buxAmt;
    buxLbl->setText(KWUtils::NumberWithCommas(buxAmt));
    coinLbl->setText(KWUtils::NumberWithCommas(coinAmt));
}

void RVBankMenu::HandleExchangeBtn(RVButton*) {
    // A player without bux has an amount of 0: there is nothing to trade, so nothing to ask.
    if (buxAmt <= 0) {
        RVDialogQueue::addDialog(dialog("You do not have that many bux to exchange.", "continue"));
        return;
    }
    auto dlg = dialog("Exchange " + KWUtils::NumberWithCommas(buxAmt) + " of your bux for " +
                          KWUtils::NumberWithCommas(coinAmt) + " coins?",
                      "no,yes");
    dlg->SignalSelection.add(this, &RVBankMenu::HandleExchangeDlg);
    RVDialogQueue::addDialog(dlg);
}

// Index 1 is "yes" in the "no,yes" button list. The balance is compared again because it may have
// changed while the question waited in the queue.
void RVBankMenu::HandleExchangeDlg(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1) return;
    if (buxAmt <= 0 || RVPlayer::bux() < buxAmt) {
        RVDialogQueue::addDialog(dialog("You do not have that many bux to exchange.", "continue"));
        return;
    }
    RVPlayer::setBux(RVPlayer::bux() - buxAmt);
    // The sum is made in 64 bits and capped before it is narrowed: 2,147,000,000 coins plus
    // 1,000,000 becomes 2,147,483,647 instead of wrapping to a negative balance.
    const int64_t coins =
        std::min<int64_t>(int64_t(RVPlayer::coins()) + coinAmt, std::numeric_limits<int32_t>::max());
    RVPlayer::setCoins(int32_t(coins));
    RVDialogQueue::addDialog(dialog("Thanks for banking with us!", "continue", RVDlgEffect::MakeItRain));
    buxAmt = 1;
    showAmounts();
}
