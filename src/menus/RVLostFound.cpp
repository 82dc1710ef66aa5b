#include "menus/RVLostFound.h"

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVPartsInfo.h"
#include "menus/RVMenuFrame.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"
#include "ui/RVShell.h"
#include "views/RVEngine.h"
#include "views/RVHudPage.h"

namespace {
float notchShift() { return KWUtils::hasNotch() ? 15.0f : 0.0f; }
}  // namespace

RVLostFound::RVLostFound(const std::map<std::string, std::any>& args) : RVMenu(args) {
    const auto screen = shell().screen();
    const float hh = screen.halfHeight();
    RVMenuFrame::addBackdrop(*this);
    _list = std::make_shared<RVList>();
    addChild(_list);

    // Rows scrolling up pass under this band.
    auto band = platform::Sprite::create("white_pixel");
    band->setColor({0, 0, 0, 1});
    band->setAnchorY(0);
    if (band->contentWidth() > 0) {
        band->setWidth(screen.width() * 2);
        band->setHeight(35);
    }
    band->setY(hh - 35);
    addChild(band);

    RVMenuFrame::addTitleBar(*this);
    auto title = std::make_shared<RVLabel>("Lost & Found");
    title->setColor({69 / 255.0f, 56 / 255.0f, 34 / 255.0f, 1});
    title->setY(hh - 7);
    addChild(title);

    const float bottomHeight =
        shell().bottomInset();
    _list->marginTop = 35;
    _list->marginBottom = bottomHeight + 28;

    auto bar =
        std::make_shared<platform::NineSliceSprite>("station_focus_bottom_bg", screen.width(), 28, 0, 3, 0, 3);
    bar->setAnchorY(0);
    bar->setY(13 - hh);
    addChild(bar);

    if (RVPlayer::LostFoundFull()) {
        _resetBtn = std::make_shared<RVButton>("craft_button_on");
        _resetBtn->AddLabel("silkscreen", "Reset", {1, 1, 1, 1});
        _resetBtn->setPosition(40, bar->y() + 14 - 1);
        _resetBtn->SignalRelease.add(this, &RVLostFound::HandleResetBtn);
        addChild(_resetBtn);
    }

    auto addRow = [this](std::any payload) {
        auto row = std::make_shared<RVListItem>("passenger_list_item", std::move(payload), 0.0f);
        row->SignalDrawItem.add(this, &RVLostFound::drawItem);
        _list->addItem(row);
    };
    addRow(KWUtils::NumberWithCommas(RVPlayer::lfBux));
    for (int32_t id : RVPlayer::lfParts) addRow(std::make_shared<RVPartsInfo>(id, 1));
}

void RVLostFound::drawItem(RVListItem* row) {
    if (!row) return;
    row->SignalDrawItem.remove(this, &RVLostFound::drawItem);
    const float W = row->itemRect.width;
    if (const auto* text = std::any_cast<std::string>(&row->itemObj)) {
        auto bux = platform::Sprite::create("bux");
        bux->setX(42 - W / 2 + notchShift());
        row->addChild(bux);
        auto lbl = std::make_shared<RVLabel>(*text);
        lbl->SetAnchor(0, 0.5f);
        lbl->setX(bux->x() + 6);
        row->addChild(lbl);
        return;
    }
    const auto* part = std::any_cast<std::shared_ptr<RVPartsInfo>>(&row->itemObj);
    if (!part || !*part) return;
    const RVEngineInfo info((*part)->engineId, "EF");
    if (!info.name) {
        row->addChild(std::make_shared<RVLabel>("Unknown Part"));
        return;
    }
    auto infoBtn = std::make_shared<RVButton>("info_button");
    infoBtn->setX(infoBtn->width() / 2 - W / 2 + 2 + notchShift());
    infoBtn->data = row;
    infoBtn->SignalPress.add(this, &RVLostFound::HandleInfoButton);
    row->addChild(infoBtn);
    auto picture = std::make_shared<RVEngine>(info, false, -1);
    picture->addImg();
    picture->setScale(0.25f);
    picture->setPosition(infoBtn->x() + infoBtn->width() / 2 + 0.25f * picture->engineLength + 6, -6);
    row->addChild(picture);
    auto lbl = std::make_shared<RVLabel>("1x " + *info.name + " part");
    lbl->SetAnchor(0, 0.5f);
    lbl->setX(picture->x() + 6);
    row->addChild(lbl);
}

std::string RVLostFound::EngineFactsText(int engineID) {
    const RVEngineInfo e(engineID, "E");
    return e.name.value_or("") + "\n\nSpeed: " + std::to_string(int(e.speed() * 500)) + " MPH" +
           "\nBase Capacity: " + std::to_string(e.maxCars()) + " cars\nBase Fuel: " +
           std::to_string(e.fuelCapacity()) + "\nMax engines: " + std::to_string(e.maxEngines) +
           "\nMax fuelcars: " + std::to_string(e.maxTenders);
}

void RVLostFound::HandleInfoButton(RVButton* btn) {
    if (!btn) return;
    auto* rowPtr = std::any_cast<RVListItem*>(&btn->data);
    if (!rowPtr || !*rowPtr) return;
    const auto* part = std::any_cast<std::shared_ptr<RVPartsInfo>>(&(*rowPtr)->itemObj);
    if (!part || !*part) return;
    RVDialogQueue::addDialog(
        std::make_shared<RVDialog>(EngineFactsText((*part)->engineId), "Continue", false, RVDlgEffect::None));
}

void RVLostFound::HandleResetBtn(RVButton*) {
    auto dlg = std::make_shared<RVDialog>("Are you sure you want to reset the lost & found?", "No,Yes", false,
                                          RVDlgEffect::None);
    dlg->SignalSelection.add(this, &RVLostFound::HandleResetDlg);
    RVDialogQueue::addDialog(dlg);
}

void RVLostFound::HandleResetDlg(RVDialog* dlg) {
    if (!dlg) return;
    dlg->SignalSelection.remove(this, &RVLostFound::HandleResetDlg);
    if (dlg->buttonIdx == 1) RVPlayer::ResetLostFound();
}

void RVLostFound::Reset() {
    if (!_list) return;
    removeChild(_list.get());
    _list.reset();
}
