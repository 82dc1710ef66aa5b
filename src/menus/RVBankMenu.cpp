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

double secondsSinceLaunch() {
    auto* clock = platform::services().clock;
    return clock ? clock->secondsSinceLaunch() : 0;
}

std::shared_ptr<RVDialog> dialog(const std::string& msg, const std::string& buttons,
                                 RVDlgEffect effect = RVDlgEffect::None) {
    return std::make_shared<RVDialog>(msg, buttons, false, effect);
}

}  // namespace

int RVBankMenu::RateForDate(int year, int dayOfYear) {
    RVSeededRandom rng(year + dayOfYear);
    return rateMin + rng.Next() % (rateMax - rateMin);
}

platform::Color RVBankMenu::RateColor(int rate) {
    const int third = (rateMax - rateMin) / 3;
    if (rate >= rateMin + 2 * third) return platform::Color::bytes(0, 255, 0);
    if (rate >= rateMin + third) return platform::Color::bytes(255, 235, 4);
    return platform::Color::bytes(255, 0, 0);
}

RVBankMenu::RVBankMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    const auto today = platform::DateTime::Now();
    coinsPerBux = RateForDate(today.Year(), today.DayOfYear());
    buxAmt = 1;
    coinAmt = coinsPerBux;

    const auto screen = shell().screen();
    const float hw = screen.halfWidth();

    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
    RVMenuFrame::addTitle(*this, "bank");

    auto bux = addChild(platform::Sprite::create("bux"));
    bux->setPosition(-hw * 0.5f, 16);
    bux->setScale(2);
    buxLbl = addChild(std::make_shared<RVLabel>(KWUtils::NumberWithCommas(buxAmt)));
    buxLbl->setScale(2);
    buxLbl->setPosition(bux->x() - 4, bux->y() + 22);

    leftBtn = addChild(std::make_shared<RVButton>("train_focus_top_button_left"));
    leftBtn->setAnchorX(1);
    leftBtn->setPosition(bux->x() - 10, bux->y() - 3);
    rightBtn = addChild(std::make_shared<RVButton>("train_focus_top_button_right"));
    rightBtn->setAnchorX(0);
    rightBtn->setPosition(bux->x() + 10, bux->y() - 3);
    for (auto* arrow : {leftBtn.get(), rightBtn.get()}) {
        arrow->SignalPress.add(this, &RVBankMenu::HandleArrowBtnStart);
        arrow->SignalRelease.add(this, &RVBankMenu::HandleArrowBtnEnd);
        arrow->SignalReleaseOutside.add(this, &RVBankMenu::HandleArrowBtnEnd);
    }

    auto coin = addChild(platform::Sprite::create("coin"));
    coin->setPosition(hw * 0.5f, 16);
    coin->setScale(2);
    coinLbl = addChild(std::make_shared<RVLabel>(KWUtils::NumberWithCommas(coinAmt)));
    coinLbl->setScale(2);
    coinLbl->setPosition(coin->x() - 4, coin->y() + 20);

    auto equals = addChild(std::make_shared<RVLabel>("="));
    equals->setScale(2);
    equals->setPosition(0, coinLbl->y());

    auto bar = RVMenuFrame::addBottomBar(*this);
    const float barTop = bar->y() + bar->height();
    rateLbl = addChild(std::make_shared<RVLabel>(KWUtils::NumberWithCommas(coinsPerBux) + " coins per bux"));
    rateLbl->setColor(RateColor(coinsPerBux));
    rateLbl->setPosition(0, barTop + 12);
    auto rateTitle = addChild(std::make_shared<RVLabel>("today's exchange rate:"));
    rateTitle->setPosition(0, rateLbl->y() + 9);

    exchangeBtn = addChild(std::make_shared<RVButton>("craft_button_on"));
    exchangeBtn->AddLabel("silkscreen", "exchange", platform::Color{1, 1, 1, 1});
    exchangeBtn->setPosition(0, bar->y() + bar->height() * 0.5f - 1);
    exchangeBtn->SignalRelease.add(this, &RVBankMenu::HandleExchangeBtn);
}

void RVBankMenu::onAddedToStage() {
    if (auto* scene = platform::Scene::current()) scene->SignalEnterFrame.add(this, &RVBankMenu::HandleUpdate);
    RVMenu::onAddedToStage();
}

void RVBankMenu::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current()) scene->SignalEnterFrame.remove(this, &RVBankMenu::HandleUpdate);
    RVMenu::onRemovedFromStage();
}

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

void RVBankMenu::HandleExchangeDlg(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1) return;
    if (buxAmt <= 0 || RVPlayer::bux() < buxAmt) {
        RVDialogQueue::addDialog(dialog("You do not have that many bux to exchange.", "continue"));
        return;
    }
    RVPlayer::setBux(RVPlayer::bux() - buxAmt);
    const int64_t coins = std::min<int64_t>(int64_t(RVPlayer::coins()) + coinAmt, std::numeric_limits<int32_t>::max());
    RVPlayer::setCoins(int32_t(coins));
    RVDialogQueue::addDialog(dialog("Thanks for banking with us!", "continue", RVDlgEffect::MakeItRain));
    buxAmt = 1;
    showAmounts();
}
