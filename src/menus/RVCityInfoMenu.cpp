/*
 * Shows one station's stockyard capacity, sells an upgrade for it and offers the station's crate.
 * The upgrade button queues a question, and its handler checks the balance, charges the bux,
 * upgrades the city and rewrites the capacity label. A crate purchase is handed to the station
 * page, after which all menus close. The page is held by a raw pointer, so it has to outlive this
 * menu.
 */
#include "menus/RVCityInfoMenu.h"

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCity.h"
#include "core/model/RVJobInfo.h"
#include "menus/RVMenuFrame.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "screens/RVStationPage.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVShell.h"

// Both parameters may be null: without a city the name reads " station" and the capacity 0, and
// without a station page there is no crate offer.
RVCityInfoMenu::RVCityInfoMenu(const RVCityInfoMenuParams& params)
    : city(params.city), _stationPage(params.stationPage) {
    RVMenuFrame::addBackdrop(*this);

    // The plate hangs down from the top edge: anchored at its bottom and flipped.
    _plate = std::make_shared<platform::NineSliceSprite>("station_focus_cityname_bg", 126, 13, 0, 12, 0, 12);
    _plate->setAnchorY(0);
    _plate->setScaleY(-1);
    addChild(_plate);

    _nameLbl = std::make_shared<RVLabel>((city ? city->name : std::string()) + " station");
    addChild(_nameLbl);

    capacityLbl = std::make_shared<RVLabel>("");
    addChild(capacityLbl);
    refreshCapacity();

    _upgradeBtn = std::make_shared<RVButton>("KW_dialog_button");
    const std::string word = "Upgrade", gap = "         ";
    _upgradeBtn->AddLabel("silkscreen", word + gap + std::to_string(buxCost), {1, 1, 1, 1});
    auto bux = platform::Sprite::create("bux");
    // The label's left edge is found from its anchor, and two temporary labels measure where the
    // word ends and the price begins. With a word 30 wide and a gap of 20, the picture lands at
    // left + (30 + 50) / 2 = left + 40.
    if (auto& l = _upgradeBtn->label()) {
        l->setX(l->x() - 2);
        // The note goes in the middle of the blank between the word and the price, whatever the price's
        // length.
        const float left = l->x() - l->anchorX() * l->textWidth();
        const float wordEnd = left + platform::Label("silkscreen", word).textWidth();
        const float priceStart = left + platform::Label("silkscreen", word + gap).textWidth();
        bux->setX((wordEnd + priceStart) / 2);
    }
    _upgradeBtn->addChild(bux);
    _upgradeBtn->SignalRelease.add(this, &RVCityInfoMenu::HandleAddCapBtn);
    addChild(_upgradeBtn);

    // The offer is read once, when the menu is built. Only the two crate job types get a button;
    // another type of offer would leave just the caption.
    const std::shared_ptr<RVJobInfo> offer = _stationPage ? _stationPage->_crate : nullptr;
    if (offer) {
        _itemsLbl =
            std::make_shared<RVLabel>("Items for purchase in " + (city ? city->name : std::string()) + ":");
        addChild(_itemsLbl);
        const bool special = offer->jobType == RVJobType::SpecialCrate;
        if (special || offer->jobType == RVJobType::Crate) {
            _crateBtn = std::make_shared<RVButton>(special ? "specialcrate_small" : "crate_small");
            _crateBtn->SignalRelease.add(this, &RVCityInfoMenu::HandleBuyCrate);
            addChild(_crateBtn);
        }
    }
    // A menu built while no scene is current is laid out for a nominal 180 by 180 screen, since
    // layoutScreen needs a size.
    auto* scene = platform::Scene::current();
    layoutScreen(scene ? scene->screen().size() : platform::ScreenSize{180, 180});
}

// Each item's height is taken from the one above it, so the order of these lines matters. With a
// half height of 90 the plate is at 90, the name at 84.5 and the capacity at 59.5. The crate
// button exists only together with _itemsLbl, so its line needs no second check.
void RVCityInfoMenu::layoutScreen(const platform::ScreenSize& size) {
    // Everything hangs in one column from the top edge.
    _plate->setY(size.halfHeight());
    _nameLbl->setPosition(-2, _plate->y() - 13.0f / 2 + 1);
    capacityLbl->setPosition(-2, _nameLbl->y() - 25);
    _upgradeBtn->setPosition(0, capacityLbl->y() - _upgradeBtn->height() / 2 - 8);
    if (_itemsLbl) _itemsLbl->setPosition(0, _upgradeBtn->y() - 20);
    if (_crateBtn) _crateBtn->setPosition(0, _itemsLbl->y() - _crateBtn->width() / 2 - 3);
    platform::Container::layoutScreen(size);
}

void RVCityInfoMenu::refreshCapacity() {
    capacityLbl->setText("stockyard capacity: " + KWUtils::NumberWithCommas(city ? city->maxLayovers() : 0));
}

// VIP players are told 10 slots instead of 5. The number serves the question alone:
// upgradeLayovers is called without a count, so its own amount has to agree with this text.
void RVCityInfoMenu::HandleAddCapBtn(RVButton*) {
    const int slots = RVPlayer::isVip ? 2 * slotsUpgrade : slotsUpgrade;
    auto dlg = std::make_shared<RVDialog>(
        "Upgrade the number of cars you can leave in this station's stockyard by " + std::to_string(slots) +
            " for " + std::to_string(buxCost) + " bux?",
        "Cancel,Upgrade", false, RVDlgEffect::None);
    dlg->SignalSelection.add(this, &RVCityInfoMenu::HandleAddCapDlg);
    RVDialogQueue::addDialog(dlg);
}

// Index 1 is "Upgrade"; another answer, or a menu without a city, changes nothing. The price is
// checked after the answer because bux may have been spent meanwhile: with 7 bux the player is
// told that 3 more are needed.
void RVCityInfoMenu::HandleAddCapDlg(RVDialog* dlg) {
    if (!dlg) return;
    dlg->SignalSelection.remove(this, &RVCityInfoMenu::HandleAddCapDlg);
    if (dlg->buttonIdx != 1 || !city) return;
    if (RVPlayer::bux() < buxCost) {
        RVDialogQueue::addDialog(
            std::make_shared<RVDialog>("You need " + KWUtils::NumberWithCommas(buxCost - RVPlayer::bux()) +
                                           " more bux to upgrade this stockyard.",
                                       "OK", false, RVDlgEffect::None));
        return;
    }
    RVPlayer::setBux(RVPlayer::bux() - buxCost);
    city->upgradeLayovers();
    KWSoundManager::PlaySound("buildTrack");
    refreshCapacity();
}

// The page is called first, while this menu surely still exists. closeAll comes last because it
// may release the menu, and no member is touched after it.
void RVCityInfoMenu::HandleBuyCrate(RVButton* btn) {
    // The station page asks; closing every menu lets its question be answered over the station.
    if (_stationPage) _stationPage->HandleBuyCrate(btn);
    shell().closeAll();
}
