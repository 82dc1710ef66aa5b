/*
 * Shows the yard's entries as rows and, depending on the type filter, lets the player sell, scrap
 * or pick them. Row buttons carry their entry or row in their data, and a handler turns that into
 * a dialog whose own data carries the entry on to the answer handler. Selling and scrapping change
 * the shared yard entry directly, then call Reload, which swaps in a freshly built list and has
 * the craft screen recount. Each row keeps its parts in a Row record, so placeItem can lay it out
 * again when the screen size changes.
 */
#include "screens/RVYardList.h"

#include <string>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCrateInfo.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVPartsInfo.h"
#include "core/model/RVYard.h"
#include "menus/RVMenuFrame.h"
#include "platform/scene/Scene.h"
#include "ui/KWSoundManager.h"
#include "ui/RVBackdrop.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "views/RVEngine.h"

namespace {

std::shared_ptr<RVEngine> enginePicture(const RVEngineInfo& record, float scale) {
    auto picture = std::make_shared<RVEngine>(record, false, -1);
    picture->addImg();
    picture->setScale(scale);
    return picture;
}

}  // namespace

RVYardList::RVYardList(const RVYardListParams& params) {
    // These fields have to be set before buildList runs, since it and drawItem read the filter
    // from them.
    _craftMenu = params.craftMenu;
    _typeFilter = params.typeFilter;
    _excludeEngineID = params.excludeEngineID;

    addChild(RVBackdrop::create());

    const auto& title = params.title;
    _list = addChild(buildList(true, title ? 14.0f : 0.0f));

    if (title) {
        _titleBar = RVMenuFrame::addTitleBar(*this);
        RVMenuFrame::addTitle(*this, *title);
    }

    _list->SignalItemTap.add(this, &RVYardList::itemClicked);
    // Kept in _bottomHeight as well, because Reload has to give each replacement list the same
    // margin.
    const float margin = shell().bottomInset() + params.bottomHeight;
    _list->marginBottom = margin;
    _bottomHeight = margin;

    // Counts the rows left after filtering, so a picker with nothing to offer shows this label
    // too.
    if (_list->itemCount() == 0) {
        _emptyLabel = addChild(platform::Label::create(
            "silkscreen", "Your yard is empty, craft together\nparts to make new engine cars!"));
        _emptyLabel->setAlignment(platform::Label::Align::Center);
        _emptyLabel->setColor({1, 1, 1, 0.7f});
        // Half the margin, for example 30 for a margin of 60, centres the text in the part of the
        // screen the margin leaves free.
        _emptyLabel->setY(_bottomHeight / 2);
    }

    using S = RVTutorialStep;
    // Only one of the two branches runs per opening: while Step30 is open the close button is
    // pointed at, and the first row has to wait for a later opening of the list.
    if (!RVTutorial::ItemComplete(S::Step30)) {
        RVTutorial::Complete(S::Step29);
        RVTutorial::Show(std::make_shared<RVTutorialItem>(
            S::Step30, RVTutorialItem::on(shell().hudButton(RVHudButton::Close))));
    } else if ((!RVTutorial::ItemComplete(S::Step33) ||
                (_typeFilter == RVYardType::engine && !RVTutorial::ItemComplete(S::Step36))) &&
               _list->itemCount() > 0) {
        // Without a row there is nothing to point at; the step waits for a yard with something in it. The
        // engine picker points at it again until the railroad is placed (a restart loses the purchase).
        RVTutorial::Complete(S::Step32);
        RVTutorial::Show(
            std::make_shared<RVTutorialItem>(S::Step33, RVTutorialItem::on(*_list->itemAtIndex(0))));
    }
}

std::shared_ptr<RVYardInfo> RVYardList::rowEntry(const RVListItem& item) {
    if (auto* e = std::any_cast<std::shared_ptr<RVYardInfo>>(&item.itemObj)) return *e;
    return nullptr;
}

// An id the engine table doesn't know shows up as a record without a name; drawItem and
// itemClicked test for that.
RVEngineInfo RVYardList::recordFor(const RVYardInfo& entry) {
    return RVEngineInfo(entry.engineID, entry.partType == RVYardType::fuel ? "F" : "E");
}

void RVYardList::drawItem(RVListItem* item) {
    auto entry = rowEntry(*item);
    if (!entry) return;
    const bool fuel = entry->partType == RVYardType::fuel;
    const RVEngineInfo record = recordFor(*entry);
    // Returns before a Row is stored, so placeItem skips this row and itemClicked ignores taps on
    // it.
    if (!record.name) {
        item->addChild(std::make_shared<RVLabel>(std::string("Unknown ") + (fuel ? "Fuel Car" : "Engine")));
        return;
    }
    Row row;
    // The button is made even when the filter keeps it out of the row, because placeItem needs its
    // width to position everything to its right.
    row.sell = std::make_shared<RVButton>("sell_button");
    row.sell->data = entry;
    if (_typeFilter == RVYardType::none) {
        row.sell->SignalPress.add(this, &RVYardList::HandleSellItem);
        item->addChild(row.sell);
    }

    row.info = std::make_shared<RVButton>("info_button");
    // A plain pointer to the row that holds the button. A shared one would form a cycle, as the
    // row owns the button both as a child and through its Row. The handlers cast to exactly
    // RVListItem*, so the stored type must stay the same.
    row.info->data = item;
    row.info->SignalPress.add(this, &RVYardList::HandleInfoButton);
    item->addChild(row.info);

    row.scrap = std::make_shared<RVButton>("scrap_button");
    row.scrap->data = item;
    // Scrapping is offered only in the unfiltered list, after tutorial Step33, and for engines up
    // to the highest crate level.
    row.canScrap = RVTutorial::ItemComplete(RVTutorialStep::Step33) && _typeFilter == RVYardType::none &&
                   record.lvl <= RVCrateInfo::maxCrateLvl;
    if (row.canScrap) {
        row.scrap->SignalPress.add(this, &RVYardList::HandleScrapButton);
        item->addChild(row.scrap);
    }

    row.picture = enginePicture(record, 0.25f);
    item->addChild(row.picture);

    row.name = std::make_shared<RVLabel>(*record.name + (fuel ? " Fuelcar" : " Engine"));
    row.name->setAnchorX(0);
    item->addChild(row.name);

    row.count = std::make_shared<RVLabel>("x " + KWUtils::NumberWithCommas(entry->count));
    row.count->setAnchorX(0);
    item->addChild(row.count);
    // Stored before placeItem, which finds the parts through the row's data and does nothing
    // without them.
    item->data = row;
    placeItem(*item);
}

void RVYardList::placeItem(RVListItem& item) {
    // From the row's left end: sell, info and scrap (a row without them keeps their places), the
    // picture, its name and count.
    auto* row = std::any_cast<Row>(&item.data);
    if (!row) return;
    const float w = item.itemRect.width;
    // With a row 480 wide and a button 30 wide this gives -221, so the button's left edge sits 4
    // from the row's end; a notch adds 15 more.
    row->sell->setX(row->sell->width() / 2 - w / 2 + 4 + (KWUtils::hasNotch() ? 15 : 0));
    row->info->setX(row->sell->x() + row->sell->width() + 6);
    // With sell and info both 30 wide, info sits at -185 and scrap at -147. A row that can't be
    // scrapped puts the unseen button at info's -185 instead, which moves the picture, name and
    // count 38 to the left.
    row->scrap->setX(row->canScrap ? row->info->x() + row->info->width() + 8 : row->info->x());
    // Pictures in rows are drawn at a quarter scale, so the offset is the engine's full drawn
    // length: 40 for a length of 160.
    row->picture->setPosition(row->scrap->x() + row->scrap->width() + row->picture->engineLength * 0.25f, -6);
    row->name->setPosition(row->picture->x() + 6, 5);
    row->count->setPosition(row->picture->x() + 6, -3);
}

void RVYardList::layoutScreen(const platform::ScreenSize& size) {
    for (int i = 0; i < _list->itemCount(); ++i) {
        RVListItem& item = *_list->itemAtIndex(i);
        item.setWidth(size.width);
        placeItem(item);
    }
    Container::layoutScreen(size);
}

void RVYardList::itemClicked(RVListItem* item, platform::Vec2) {
    auto entry = rowEntry(*item);
    if (!entry || !recordFor(*entry).name) return;
    // The opener usually takes this picker off the stack while its touch is still being handled; the
    // scene keeps it alive to the end of the frame.
    SignalYardPick.raise(entry);
}

void RVYardList::HandleSellItem(RVButton* button) {
    auto* e = button ? std::any_cast<std::shared_ptr<RVYardInfo>>(&button->data) : nullptr;
    // Covers a null button, data of another type and an empty entry.
    if (!e || !*e) return;
    const auto entry = *e;
    const bool fuel = entry->partType == RVYardType::fuel;
    const RVEngineInfo record = recordFor(*entry);
    const std::string name = record.name.value_or("");
    // buildList leaves out entries at 0, so this is reached only when the count has dropped since
    // the row was built.
    if (entry->count <= 0) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>("You don't have any " + name + "s left to sell!",
                                                            "Continue", false, RVDlgEffect::None));
        return;
    }
    auto dlg = std::make_shared<RVDialog>(
        " \n\nSell a " + name + " " + (fuel ? "fuelcar" : "engine") + " for " +
            KWUtils::NumberWithCommas(RVEngineInfo::engineSellPrice(entry->engineID)) + " coins?",
        "cancel,sell", false, RVDlgEffect::None);
    // The dialog shares the yard's own entry, so the answer handler sees the count as it is then,
    // not as it was when the question was asked.
    dlg->data = entry;
    auto picture = enginePicture(record, 0.25f);
    // Half the drawn length: 20 for an engine of length 160 at quarter scale.
    picture->setPosition(picture->engineLength * 0.5f * 0.25f, 25);
    dlg->addChild(picture);
    dlg->SignalSelection.add(this, &RVYardList::HandleSellItemDlg);
    RVDialogQueue::addDialog(dlg);
}

void RVYardList::HandleSellItemDlg(RVDialog* dlg) {
    // Index 1 is the second name in the button list, \"sell\"; any other answer leaves the yard as
    // it is.
    if (!dlg || dlg->buttonIdx != 1) return;
    auto* e = std::any_cast<std::shared_ptr<RVYardInfo>>(&dlg->data);
    // A second answer for the same unit must not sell one that is gone.
    if (!e || !*e || (*e)->count <= 0) return;
    (*e)->count -= 1;
    // The price is worked out from the engine id again, by the same call that filled the question.
    // Reload has to follow the count change, so that an entry sold down to 0 loses its row.
    RVPlayer::setCoins(RVPlayer::coins() + RVEngineInfo::engineSellPrice((*e)->engineID));
    Reload();
}

void RVYardList::HandleScrapButton(RVButton* button) {
    auto* row = button ? std::any_cast<RVListItem*>(&button->data) : nullptr;
    if (!row || !*row) return;
    const auto entry = rowEntry(**row);
    if (!entry) return;
    const bool fuel = entry->partType == RVYardType::fuel;
    const RVEngineInfo record(entry->engineID, "E");
    auto dlg = std::make_shared<RVDialog>(
        " \n\n\n\n\nWould you like to scrap this " + record.name.value_or("") + " " +
            (fuel ? "FuelCar" : "Engine") + "\nback to " +
            std::to_string(RVParts::craftCostForEngineID(entry->engineID)) + " parts?",
        "No Thanks,Scrap", false, RVDlgEffect::None);
    dlg->data = entry;
    // Drawn at half scale, twice the size used in the rows; the x below is again half the drawn
    // length.
    auto picture = enginePicture(record, 0.5f);
    picture->setPosition(picture->engineLength * 0.5f * 0.5f, 18);
    dlg->addChild(picture);
    dlg->SignalSelection.add(this, &RVYardList::HandleScrapItemDlg);
    RVDialogQueue::addDialog(dlg);
}

void RVYardList::HandleScrapItemDlg(RVDialog* dlg) {
    // Same pattern as the sell answer: index 1 is \"Scrap\", and the count is checked again
    // because it may have reached 0 while the dialog was waiting.
    if (!dlg || dlg->buttonIdx != 1) return;
    auto* e = std::any_cast<std::shared_ptr<RVYardInfo>>(&dlg->data);
    if (!e || !*e || (*e)->count <= 0) return;
    (*e)->count -= 1;
    // The parts go to the stock of the same engine id, by the same amount the question named.
    RVParts::partsForEngineID((*e)->engineID).count += RVParts::craftCostForEngineID((*e)->engineID);
    KWSoundManager::PlaySound("scrap");
    Reload();
}

void RVYardList::HandleInfoButton(RVButton* button) {
    // Info stays closed while a tutorial item is showing; the other row buttons have no such
    // check.
    if (RVTutorial::_currentTutorial) return;
    auto* row = button ? std::any_cast<RVListItem*>(&button->data) : nullptr;
    if (!row || !*row) return;
    const auto entry = rowEntry(**row);
    if (!entry) return;
    // Read as an engine whatever the entry's kind, so a fuel car's row shows the figures for the
    // engine with its id.
    const RVEngineInfo r(entry->engineID, "E");
    // The cast drops the fraction: a speed of 0.125 gives 62.5 and shows as 62 MPH.
    const std::string msg = r.name.value_or("") + "\n\nSpeed: " + std::to_string(int(r.speed() * 500)) +
                            " MPH" + "\nBase Capacity: " + std::to_string(r.maxCars()) +
                            " cars\nBase Fuel: " + std::to_string(r.fuelCapacity()) +
                            "\nMax engines: " + std::to_string(r.maxEngines) +
                            "\nMax fuelcars: " + std::to_string(r.maxTenders);
    RVDialogQueue::addDialog(std::make_shared<RVDialog>(msg, "Continue", false, RVDlgEffect::None));
}

std::shared_ptr<RVList> RVYardList::buildList(bool filtered, float marginTop) {
    auto list = std::make_shared<RVList>();
    list->marginTop = marginTop;
    for (const auto& entry : RVYard::items()) {
        // Entries stay in the yard at a count of 0, so they have to be skipped here.
        if (!entry || entry->count <= 0) continue;
        // With the filter at none, both kinds get rows.
        if (filtered && _typeFilter != RVYardType::none && entry->partType != _typeFilter) continue;
        if (filtered && entry->engineID == _excludeEngineID) continue;
        auto row = std::make_shared<RVListItem>("passenger_list_item", entry, shell().screen().width());
        // Connected before the row joins the list, so the handler is in place whenever the row is
        // drawn.
        row->SignalDrawItem.add(this, &RVYardList::drawItem);
        list->addItem(row);
    }
    return list;
}

void RVYardList::Reload() {
    const float y = _list ? _list->y() : 0;
    // Position and child index are read before the old list is removed; afterwards its index could
    // no longer be found, and the new list might land above or below the wrong siblings.
    int index = _list ? childIndex(_list.get()) : -1;
    // The old list may be running the touch that got here: taken off, it lives to the end of the frame.
    if (_list) removeChild(_list.get());
    // Unfiltered is enough here, as sell and scrap buttons are attached only when the type filter
    // is none. The old list is still held by _list while its top margin is read.
    _list = buildList(false, _list ? _list->marginTop : 0);
    _list->SignalItemTap.add(this, &RVYardList::itemClicked);
    _list->marginBottom = _bottomHeight;
    _list->setY(y);
    // With no old list among the children, the new one goes on top of the rest.
    if (index < 0) index = numChildren();
    addChildAt(_list, index);
    // Comes last, so the host recounts after the yard and the list have both changed; it is null
    // when no craft screen hosts the list.
    if (_craftMenu) _craftMenu->updateCounts();
}
