/*
 * Builds one row for each part the player holds and runs the crafting and gifting that start from
 * its buttons. Crafting goes from itemClicked through two queued dialogs, the choice of fuel car
 * or engine and then the price, to HandlePurchaseDlg, which takes the parts, fills the yard and
 * rebuilds the list. Between these steps the state travels in std::any fields: buttons carry a raw
 * row pointer, dialogs a shared part or a small map. The tutorial's crafting steps are completed
 * along the same path, so a change in the dialog order also changes the tutorial.
 */
#include "menus/RVPartsList.h"

#include <cstdio>
#include <set>

#include "core/KWAchievement.h"
#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVPartsInfo.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVYard.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVFriendList.h"
#include "menus/RVLostFound.h"
#include "menus/RVMenuFrame.h"
#include "menus/RVWideRow.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "views/RVEngine.h"
#include "views/RVHudPage.h"

namespace {
using S = RVTutorialStep;

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so a row with
// any other payload simply has no part. The stored type must be exactly shared_ptr<RVPartsInfo>.
std::shared_ptr<RVPartsInfo> partOf(const RVListItem* row) {
    if (!row) return nullptr;
    const auto* p = std::any_cast<std::shared_ptr<RVPartsInfo>>(&row->itemObj);
    return p ? *p : nullptr;
}
// The match is on the static type that was stored: a button given an RVWideRow* instead of an
// RVListItem* would read back as null. The pointer is borrowed, so it is good only while the row
// exists.
RVListItem* rowOf(const RVButton* btn) {
    if (!btn) return nullptr;
    auto* const* r = std::any_cast<RVListItem*>(&btn->data);
    return r ? *r : nullptr;
}
// The dialog shares ownership of the part, so its answer can still be handled after Reload has
// replaced the row it came from.
std::shared_ptr<RVPartsInfo> partOf(const RVDialog* dlg) {
    if (!dlg) return nullptr;
    const auto* p = std::any_cast<std::shared_ptr<RVPartsInfo>>(&dlg->data);
    return p ? *p : nullptr;
}
std::shared_ptr<RVEngine> picture(const RVEngineInfo& info, float scale) {
    auto e = std::make_shared<RVEngine>(info, false, -1);
    e->addImg();
    e->setScale(scale);
    return e;
}
// Pads with zeros to at least three digits for sprite names: 7 gives "007", while 1234 stays
// "1234".
std::string threeDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}
void showStep(RVTutorialStep step, RVTutorialItem::Target target) {
    RVTutorial::Show(std::make_shared<RVTutorialItem>(step, std::move(target)));
}
bool bannerShown() { return RVTutorial::_currentTutorial != nullptr; }

struct PurchaseData {
    RVCraftMode mode;
    RVEngineInfo engine;
};
}  // namespace

// Both arguments are optional, and a value of the wrong type is ignored like a missing one.
// Without craftMenu the page still works, but updates no counts and shows no step on the yard
// button.
RVPartsList::RVPartsList(const std::map<std::string, std::any>& args) {
    if (auto it = args.find("craftMenu"); it != args.end())
        if (auto* const* m = std::any_cast<RVCraftMenu*>(&it->second)) _craftMenu = *m;
    RVMenuFrame::addBackdrop(*this);
    _list = std::make_shared<RVList>();
    addChild(_list);
    addRows();
    // The margin is the screen's inset plus the caller's extra height: an inset of 20 and a
    // bottomHeight of 30 give 50. The sum is kept because Reload needs it for each new list.
    _bottomHeight = shell().bottomInset();
    if (auto it = args.find("bottomHeight"); it != args.end())
        if (const auto* f = std::any_cast<float>(&it->second)) _bottomHeight += *f;
    _list->marginBottom = _bottomHeight;

    if (_list->itemCount() == 0) {
        _emptyLbl = platform::Label::create("silkscreen", "You have no parts,\nopen crates to get more!");
        _emptyLbl->setAlignment(platform::Label::Align::Center);
        _emptyLbl->setColor({1, 1, 1, 0.7f});
        // Lifting the text by half the margin centres it in the space left above the bottom bar: a
        // margin of 40 moves it up by 20.
        _emptyLbl->setY(_bottomHeight / 2);
        addChild(_emptyLbl);
    }
    // Until the engine is crafted: a restart loses the crafting dialogs, and the run starts again here.
    if (!RVTutorial::ItemComplete(S::Step28)) {
        if (RVTutorial::CurrentStep() == S::Step25) RVTutorial::Complete(S::Step25);
        // The step points at the first row when there is one; with an empty list it is shown
        // without a target, as there is no item 0 to take.
        if (_list->itemCount() > 0)
            showStep(S::Step26, RVTutorialItem::on(*_list->itemAtIndex(0)));
        else
            showStep(S::Step26, RVTutorialItem::Target());
    }
}

// Null entries and parts with a count of zero get no row. A row starts without content, and
// drawItem fills it when its SignalDrawItem fires.
void RVPartsList::addRows() {
    for (const auto& part : RVParts::parts()) {
        if (!part || part->count <= 0) continue;
        auto row = std::make_shared<RVWideRow>("passenger_list_item", part);
        row->SignalDrawItem.add(this, &RVPartsList::drawItem);
        _list->addItem(row);
    }
}

// Replaces the whole list instead of editing rows, so a row pointer taken before this call must
// not be used after it. The new list starts without the page's margin, which is why it is set
// again.
void RVPartsList::Reload() {
    if (_list) removeChild(_list.get());
    _list = std::make_shared<RVList>();
    addChild(_list);
    addRows();
    _list->marginBottom = _bottomHeight;
    if (_craftMenu) _craftMenu->updateCounts();
}

// Fills one row with its buttons, picture and texts. The row must be an RVWideRow, as addRows
// makes them, because the cast before placeContent is unchecked.
void RVPartsList::drawItem(RVListItem* row) {
    if (!row) return;
    // Unsubscribing first makes the row fill only once; a second run would add every button and
    // label again.
    row->SignalDrawItem.remove(this, &RVPartsList::drawItem);
    const auto part = partOf(row);
    if (!part) return;
    const RVEngineInfo d(part->engineId, "EF");
    if (!d.name) {
        row->addChild(std::make_shared<RVLabel>("Unknown Part"));
        return;
    }
    // The button is made even when the player cannot afford the craft, because the layout below
    // measures the other items from its position and width. It joins the row only once the count
    // reaches the cost.
    auto craft = std::make_shared<RVButton>("craft_button");
    craft->data = row;
    craft->SignalPress.add(this, &RVPartsList::HandleCraftButton);
    auto info = std::make_shared<RVButton>("info_button");
    info->data = row;
    info->SignalPress.add(this, &RVPartsList::HandleInfoButton);
    row->addChild(info);
    auto gift = std::make_shared<RVButton>("gift_button");
    gift->data = row;
    gift->SignalPress.add(this, &RVPartsList::HandleGiftButton);
    row->addChild(gift);
    auto engine = picture(d, 0.25f);
    row->addChild(engine);
    const int cost = RVParts::craftCostForEngineID(part->engineId);
    auto name = platform::Label::create("silkscreen", *d.name);
    name->setAnchorX(0);
    row->addChild(name);
    auto count = platform::Label::create(
        "silkscreen", "Parts: " + KWUtils::NumberWithCommas(part->count) + " / " + std::to_string(cost));
    count->setAnchorX(0);
    row->addChild(count);
    // Holding exactly the cost is enough: with a cost of 10, a count of 10 turns both texts green
    // and adds the craft button, and 9 does neither.
    if (part->count >= cost) {
        name->setColor({0, 1, 0, 1});
        count->setColor({0, 1, 0, 1});
        row->addChild(craft);
    }
    // From the row's left end: craft (a row without it keeps its place), info, gift, the picture, its name
    // and count.
    static_cast<RVWideRow*>(row)->placeContent([craft, info, gift, engine, name, count](float W) {
        // W is the row's width and x = 0 its middle, so -W / 2 is the left end. With W = 300, a
        // button 40 wide and no notch, x is 20 - 150 + 2 = -128. The captured shared pointers keep
        // the craft button alive even when no row holds it.
        craft->setX(craft->width() / 2 - W / 2 + 2 + (KWUtils::hasNotch() ? 15 : 0));
        info->setX(craft->x() + craft->width() + 2);
        gift->setX(info->x() + info->width() + 2);
        // engineLength is unscaled, so it is multiplied by the picture's 0.25 scale. The picture
        // reaches left from its position: a length of 80 is drawn 20 wide and sits 26 past the
        // gift button's edge, leaving a gap of 6.
        engine->setPosition(gift->x() + gift->width() / 2 + 0.25f * engine->engineLength + 6, -6);
        name->setPosition(engine->x() + 6, 5);
        count->setPosition(engine->x() + 6, -3);
    });
}

void RVPartsList::HandleCraftButton(RVButton* btn) { itemClicked(rowOf(btn)); }

// Opens the first of the two crafting dialogs. The blank lines that begin the text make room for
// the engine picture.
void RVPartsList::itemClicked(RVListItem* row) {
    const auto part = partOf(row);
    if (!part) return;
    const RVEngineInfo d(part->engineId, "EF");
    if (!d.name) return;
    auto dlg = std::make_shared<RVDialog>(
        " \n\n\n\n\nWould you like to craft a new " + *d.name + "\nFuel Car or Engine?",
        std::string("Fuel car,Engine"), true, RVDlgEffect::None);
    dlg->data = part;
    auto engine = picture(d, 0.5f);
    // At half scale the drawn length is engineLength / 2, and moving right by half of that centres
    // a picture that reaches left from its position.
    engine->setPosition(engine->engineLength / 4, 18);
    dlg->addChild(engine);
    if (!RVTutorial::ItemComplete(S::Step28)) {
        if (RVTutorial::CurrentStep() == S::Step26) RVTutorial::Complete(S::Step26);
        // Button 1 is "Engine", the choice the tutorial asks for; the step is shown only if the
        // dialog has that button.
        if (dlg->ButtonWithIndex(1)) RVTutorial::ShowOnDialog(S::Step27, *dlg, 1);
    }
    dlg->SignalSelection.add(this, &RVPartsList::HandleCraftChoiceDlg);
    RVDialogQueue::addDialog(dlg);
}

// The index follows the order in "Fuel car,Engine": 0 is the fuel car and 1 the engine. Any other
// value ends the craft without a further dialog.
void RVPartsList::HandleCraftChoiceDlg(RVDialog* dlg) {
    if (!dlg) return;
    dlg->SignalSelection.remove(this, &RVPartsList::HandleCraftChoiceDlg);
    const auto part = partOf(dlg);
    if (!part) return;
    const RVEngineInfo e(part->engineId, "E");
    if (dlg->buttonIdx == 1) {
        askCraft(e, RVCraftMode::NewEngine);
    } else if (dlg->buttonIdx == 0) {
        // An engine type that takes no tenders has no fuel car to craft, so the player gets a
        // notice and the price is never asked.
        if (e.maxTenders > 0)
            askCraft(e, RVCraftMode::NewFuel);
        else
            RVDialogQueue::addDialog(std::make_shared<RVDialog>("This train type does not have fuelcars.",
                                                                std::string("Continue"), false,
                                                                RVDlgEffect::None));
    }
}

// Asks for the final yes and names the price. Nothing is taken here, and HandlePurchaseDlg looks
// the cost up again.
void RVPartsList::askCraft(const RVEngineInfo& engine, RVCraftMode mode) {
    const int cost = RVParts::craftCostForEngineID(engine.engineID);
    const bool fuel = mode == RVCraftMode::NewFuel;
    auto dlg = std::make_shared<RVDialog>(
        " \n\n\n\n\nCraft a new " + engine.name.value_or("") + (fuel ? " Fuel Car" : " Engine") +
            " and place in your yard for " + KWUtils::NumberWithCommas(cost) + " parts?",
        std::string("cancel,Yes"), false, RVDlgEffect::None);
    // The name is built from the image number: image 7 gives "engine_007" for the engine and
    // "engine_007_f" for its fuel car.
    auto pic = platform::Sprite::create("engine_" + threeDigits(engine.engineImg) + (fuel ? "_f" : ""));
    pic->setScale(0.5f);
    pic->setAnchorY(0);
    pic->setPosition(0, 18);
    dlg->addChild(pic);
    // Only the engine path moves the tutorial on; a player who picks a fuel car stays at the
    // earlier step.
    if (!fuel && !RVTutorial::ItemComplete(S::Step28)) {
        if (RVTutorial::CurrentStep() == S::Step27) RVTutorial::Complete(S::Step27);
        if (dlg->ButtonWithIndex(1)) RVTutorial::ShowOnDialog(S::Step28, *dlg, 1);
    }
    // The engine is stored as a copy, because the reference belongs to the caller and is gone by
    // the time the dialog is answered. HandlePurchaseDlg reads these two keys by exact type, so a
    // key or type changed here must change there too.
    std::map<std::string, std::any> payload;
    payload["mode"] = mode;
    payload["engine"] = engine;
    dlg->data = payload;
    dlg->SignalSelection.add(this, &RVPartsList::HandlePurchaseDlg);
    RVDialogQueue::addDialog(dlg);
}

void RVPartsList::HandlePurchaseDlg(RVDialog* dlg) {
    if (!dlg) return;
    dlg->SignalSelection.remove(this, &RVPartsList::HandlePurchaseDlg);
    if (dlg->buttonIdx != 1) return;
    const auto* payload = std::any_cast<std::map<std::string, std::any>>(&dlg->data);
    if (!payload) return;
    // at() throws on a missing key; askCraft sets both keys on every dialog it connects to this
    // handler.
    const auto* mode = std::any_cast<RVCraftMode>(&payload->at("mode"));
    const auto* engine = std::any_cast<RVEngineInfo>(&payload->at("engine"));
    if (!mode || !engine) return;
    // This is a reference to the stored record, so the subtraction below changes the player's
    // holdings and not a copy.
    RVPartsInfo& p = RVParts::partsForEngineID(engine->engineID);
    const int cost = RVParts::craftCostForEngineID(engine->engineID);
    // The count is compared again at the moment of purchase, since it may have dropped while the
    // dialog waited in the queue; this keeps it from going below zero.
    if (p.count < cost) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>(
            "You do not have the " + KWUtils::NumberWithCommas(cost) + " parts required", std::string("ok"),
            false, RVDlgEffect::None));
        return;
    }
    KWSoundManager::PlaySound("crafting");
    p.count -= cost;
    // A fuel car finishes here: it belongs to no engine set and takes no part in the tutorial
    // steps below.
    if (*mode == RVCraftMode::NewFuel) {
        RVYard::addItem(engine->engineID, RVYardType::fuel, 1);
        Reload();
        return;
    }
    RVYard::addItem(engine->engineID, RVYardType::engine, 1);
    Reload();
    if (!RVTutorial::ItemComplete(S::Step29)) {
        RVTutorial::Complete(S::Step28);
        if (_craftMenu && _craftMenu->_yardBtn) showStep(S::Step29, RVTutorialItem::on(_craftMenu->_yardBtn));
    }
    // Runs after the yard has received the engine, so that the new one counts towards its set.
    CheckEngineSets();
}

// An engine counts as owned whether it stands in the yard or pulls a train. With 1, 2 and 3 in the
// yard and 4 on a train, the first set is complete. The std::set makes duplicates harmless, and
// yard entries with a count of zero are left out.
void RVPartsList::CheckEngineSets() {
    std::set<int> owned;
    for (const auto& item : RVYard::items())
        if (item && item->partType == RVYardType::engine && item->count > 0) owned.insert(item->engineID);
    for (const auto& train : RVPlayer::trains())
        if (train) owned.insert(train->engineInfo.engineID);
    struct Set {
        RVAchievementType award;
        int ids[4];
    };
    static const Set sets[] = {
        {RVAchievementType::SteamerSet, {1, 2, 3, 4}},       {RVAchievementType::ExpressSet, {5, 6, 7, 8}},
        {RVAchievementType::StandardSet, {9, 10, 11, 12}},   {RVAchievementType::ZephyrSet, {13, 14, 15, 16}},
        {RVAchievementType::FreighterSet, {17, 18, 19, 20}}, {RVAchievementType::HybridSet, {30, 31, 32, 33}},
    };
    for (const Set& s : sets) {
        // Skipping finished awards lets this run after every engine craft without completing one
        // twice.
        if (KWAchievement::IsComplete(s.award)) continue;
        bool all = true;
        for (int id : s.ids) all = all && owned.count(id);
        if (all) KWAchievement::Complete(s.award, 100);
    }
}

void RVPartsList::HandleInfoButton(RVButton* btn) {
    // Ignored while a tutorial step is on screen. The craft button has no such check, since the
    // tutorial itself leads through it.
    if (bannerShown()) return;
    const auto part = partOf(rowOf(btn));
    if (!part) return;
    RVDialogQueue::addDialog(std::make_shared<RVDialog>(RVLostFound::EngineFactsText(part->engineId),
                                                        std::string("Continue"), false, RVDlgEffect::None));
}

void RVPartsList::HandleGiftButton(RVButton* btn) {
    if (bannerShown()) return;
    if (!RVPlayer::giftID()) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>(
            "You have not been assigned a friend code yet. Please try again later.", std::string("Continue"),
            false, RVDlgEffect::None));
        return;
    }
    const auto part = partOf(rowOf(btn));
    // The count may have changed since the row was drawn, so at least one part is required again
    // before the offer.
    if (!part || part->count < 1) return;
    const RVEngineInfo e(part->engineId, "E");
    auto dlg =
        std::make_shared<RVDialog>("Gift one " + e.name.value_or("") + " part to a friend at a cost of " +
                                       std::to_string(RVParts::giftCostForEngineID(part->engineId)) + " bux?",
                                   std::string("Cancel,Gift"), false, RVDlgEffect::None);
    dlg->data = part;
    dlg->SignalSelection.add(this, &RVPartsList::HandleGiftDialog);
    RVDialogQueue::addDialog(dlg);
}

// Only compares the bux with the gift's cost; this method takes neither bux nor the part. The part
// is handed on to the friend list, which opens next.
void RVPartsList::HandleGiftDialog(RVDialog* dlg) {
    if (!dlg) return;
    dlg->SignalSelection.remove(this, &RVPartsList::HandleGiftDialog);
    if (dlg->buttonIdx != 1) return;
    const auto part = partOf(dlg);
    if (!part) return;
    if (RVPlayer::bux() < RVParts::giftCostForEngineID(part->engineId)) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>("You do not have enough bux to gift this part.",
                                                            std::string("ok"), false, RVDlgEffect::None));
        return;
    }
    shell().open(RVFriendListParams{part});
}
