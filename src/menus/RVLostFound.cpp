/*
 * Lists what the lost and found holds: first a row with the bux, then one row for each stored
 * part. The payload's type, a string or a shared part, decides what drawItem builds. A part's
 * button leads back through its row to the engine whose facts are shown. The reset button exists
 * only if the pot was full when the screen was built, and the reset itself is left to RVPlayer
 * after a question.
 */
#include "menus/RVLostFound.h"

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVPartsInfo.h"
#include "menus/RVMenuFrame.h"
#include "menus/RVWideRow.h"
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
// Moves row content 15 points to the right on devices with a notch, so that it starts clear of it.
float notchShift() { return KWUtils::hasNotch() ? 15.0f : 0.0f; }
}  // namespace

RVLostFound::RVLostFound() {
    RVMenuFrame::addBackdrop(*this);
    _list = std::make_shared<RVList>();
    addChild(_list);

    // Rows scrolling up pass under this band.
    _band = platform::Sprite::create("white_pixel");
    _band->setColor({0, 0, 0, 1});
    // Anchored at its lower edge, the band grows upwards from its y: with a half height of 160 it
    // is put at 125 and its 35 points reach the top edge.
    _band->setAnchorY(0);
    addChild(_band);

    RVMenuFrame::addTitleBar(*this);
    _title = std::make_shared<RVLabel>("Lost & Found");
    _title->setColor({69 / 255.0f, 56 / 255.0f, 34 / 255.0f, 1});
    addChild(_title);

    const float bottomHeight = shell().bottomInset();
    _list->marginTop = bandHeight;
    _list->marginBottom = bottomHeight + RVMenuFrame::bottomBarHeight;

    RVMenuFrame::addBottomBar(*this);

    if (RVPlayer::LostFoundFull()) {
        _resetBtn = std::make_shared<RVButton>("craft_button_on");
        _resetBtn->AddLabel("silkscreen", "Reset", {1, 1, 1, 1});
        _resetBtn->SignalRelease.add(this, &RVLostFound::HandleResetBtn);
        addChild(_resetBtn);
    }

    // The payload must be a std::string or a std::shared_ptr<RVPartsInfo>; drawItem adds nothing
    // to a row of another type.
    auto addRow = [this](std::any payload) {
        auto row = std::make_shared<RVWideRow>("passenger_list_item", std::move(payload));
        row->SignalDrawItem.add(this, &RVLostFound::drawItem);
        _list->addItem(row);
    };
    addRow(KWUtils::NumberWithCommas(RVPlayer::lfBux));
    // Equal ids are not merged: parts 4, 4 and 7 give three rows under the one for the bux.
    for (int32_t id : RVPlayer::lfParts) addRow(std::make_shared<RVPartsInfo>(id, 1));
    layoutScreen(shell().screen().size());
}

void RVLostFound::layoutScreen(const platform::ScreenSize& size) {
    const float hh = size.halfHeight();
    if (_band->contentWidth() > 0) {
        _band->setWidth(size.width * 2);
        _band->setHeight(bandHeight);
    }
    _band->setY(hh - bandHeight);
    _title->setY(hh - RVMenuFrame::titleBarHeight * 0.5f);
    // Null unless the pot was full at construction.
    if (_resetBtn) _resetBtn->setPosition(40, RVBottomBar::buttonY(size));
    platform::Container::layoutScreen(size);
}

void RVLostFound::drawItem(RVListItem* item) {
    auto* row = static_cast<RVWideRow*>(item);
    if (!row) return;
    // The content is built once; a handler left on would add it again at the next draw.
    row->SignalDrawItem.remove(this, &RVLostFound::drawItem);
    if (const auto* text = std::any_cast<std::string>(&row->itemObj)) {
        auto bux = row->addChild(platform::Sprite::create("bux"));
        auto lbl = std::make_shared<RVLabel>(*text);
        lbl->SetAnchor(0, 0.5f);
        row->addChild(lbl);
        // In a row 400 wide without a notch, the picture stands at 42 - 200 = -158 and the text at
        // -152; with a notch both move 15 to the right.
        row->placeContent([bux, lbl](float W) {
            bux->setX(42 - W / 2 + notchShift());
            lbl->setX(bux->x() + 6);
        });
        return;
    }
    const auto* part = std::any_cast<std::shared_ptr<RVPartsInfo>>(&row->itemObj);
    if (!part || !*part) return;
    const RVEngineInfo info((*part)->engineId, "EF");
    // An id without a known engine still gets a row, but neither a picture nor an info button.
    if (!info.name) {
        row->addChild(std::make_shared<RVLabel>("Unknown Part"));
        return;
    }
    auto infoBtn = std::make_shared<RVButton>("info_button");
    // Stores item and not row: the payload's type must be RVListItem* for the cast in
    // HandleInfoButton, and an RVWideRow* would not match. The row owns the button, so a plain
    // pointer avoids a cycle.
    infoBtn->data = item;
    infoBtn->SignalPress.add(this, &RVLostFound::HandleInfoButton);
    row->addChild(infoBtn);
    auto picture = std::make_shared<RVEngine>(info, false, -1);
    picture->addImg();
    // The same 0.25 scales engineLength in the placement below, so the two have to change
    // together.
    picture->setScale(0.25f);
    row->addChild(picture);
    auto lbl = std::make_shared<RVLabel>("1x " + *info.name + " part");
    lbl->SetAnchor(0, 0.5f);
    row->addChild(lbl);
    // Each piece is placed from the one before it. With W = 400, a button 30 wide, a length of 80
    // and no notch, the button is at -183, the picture at -183 + 15 + 20 + 6 = -142 and the text
    // at -136.
    row->placeContent([infoBtn, picture, lbl](float W) {
        infoBtn->setX(infoBtn->width() / 2 - W / 2 + 2 + notchShift());
        picture->setPosition(infoBtn->x() + infoBtn->width() / 2 + 0.25f * picture->engineLength + 6, -6);
        lbl->setX(picture->x() + 6);
    });
}

std::string RVLostFound::EngineFactsText(int engineID) {
    const RVEngineInfo e(engineID, "E");
    // The speed is cut to a whole number, not rounded: 0.3335 * 500 = 166.75 shows as 166.
    return e.name.value_or("") + "\n\nSpeed: " + std::to_string(int(e.speed() * 500)) + " MPH" +
           "\nBase Capacity: " + std::to_string(e.maxCars()) +
           " cars\nBase Fuel: " + std::to_string(e.fuelCapacity()) +
           "\nMax engines: " + std::to_string(e.maxEngines) +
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
    // Index 1 is Yes in "No,Yes"; any other answer leaves the pot as it is.
    if (dlg->buttonIdx == 1) RVPlayer::ResetLostFound();
}

void RVLostFound::Reset() {
    // A second call finds no list and does nothing.
    if (!_list) return;
    removeChild(_list.get());
    _list.reset();
}
