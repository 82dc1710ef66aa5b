/*
 * Shows the player's friends as a list of rows and runs the dialogs that add, rename, delete and
 * gift. Each row carries a typed payload in itemObj, and both drawing and tapping pick their
 * branch by that type. Adding takes two dialogs in turn, the first handing the code to the second
 * through the dialog's data. A change to RVPlayer::friends is followed by Reload, which builds a
 * fresh list instead of patching rows. Gifting waits for a static signal of the gift client, so
 * the handler has to come off before the screen goes.
 */
#include "menus/RVFriendList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVFriend.h"
#include "core/model/RVPartsInfo.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVMenuFrame.h"
#include "menus/RVWideRow.h"
#include "platform/Text.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "services/KWShareManager.h"
#include "services/KWSync.h"
#include "services/RVGiftClient.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVShell.h"

namespace {
// Points into the payload itself and is null when that holds another type, so the result is good
// only while the owning row, button or dialog keeps its payload.
const RVFriend* friendOf(const std::any& v) { return std::any_cast<RVFriend>(&v); }
std::shared_ptr<platform::Label> addRowLabel(RVListItem& row, const std::string& text) {
    auto lbl = row.addChild(platform::Label::create("silkscreen", text));
    lbl->setAnchorX(0);
    return lbl;
}
// Row content is placed around x = 0 in the row's middle: in a row 400 wide the label starts at 20
// - 200 = -180, 20 points in from the left edge.
void placeRowLabel(platform::Label& lbl, float rowWidth) { lbl.setX(20 - rowWidth / 2); }
std::shared_ptr<RVWideRow> labelledRow(std::any payload, const std::string& text) {
    auto row = std::make_shared<RVWideRow>("passenger_list_item", std::move(payload));
    row->placeContent([lbl = addRowLabel(*row, text)](float w) { placeRowLabel(*lbl, w); });
    return row;
}
// Marks the two fixed rows.
struct OwnCodeRow {};
// An empty type of its own is enough, since itemClicked tells the fixed rows apart by payload type
// and not by their text.
struct AddFriendRow {};
}  // namespace

RVFriendList::RVFriendList(const RVFriendListParams& params) : _giftingPart(params.giftingPart) {
    RVMenuFrame::addBackdrop(*this);
    // buildList reads this bar's height for the list's top margin, so the bar must exist before
    // the list is built. It is added after the list so that it lies over rows scrolling up.
    _titleBar = std::make_shared<RVTitleBar>();
    _list = buildList();
    addChild(_list);
    addChild(_titleBar);
    _title = RVMenuFrame::addTitle(*this, "Friends");
    layoutScreen(shell().screen().size());
}

void RVFriendList::layoutScreen(const platform::ScreenSize& size) { platform::Container::layoutScreen(size); }

RVFriendList::~RVFriendList() {
    // The signal is static and outlives this screen. A gift still under way would otherwise report
    // to a destroyed object.
    if (_awaitingGift) RVGiftClient::SignalGiftSent.remove(this, &RVFriendList::HandleGiftSent);
    // Nothing can take the waiting dialog down once this screen is gone.
    if (_sendingDlg) RVDialogQueue::removeDialog(_sendingDlg.get());
}

std::shared_ptr<RVList> RVFriendList::buildList() {
    auto list = std::make_shared<RVList>();
    list->marginTop = _titleBar->height();
    list->addItem(labelledRow(OwnCodeRow{}, ownCodeText()));
    list->addItem(labelledRow(AddFriendRow{}, "+ Add Friend"));
    // A copy is sorted, so the player's own order stays as it is. Names compare byte by byte,
    // which puts "Zoe" before "adam", and friends with equal names keep their stored order.
    std::vector<RVFriend> sorted = RVPlayer::friends;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RVFriend& a, const RVFriend& b) { return a.name < b.name; });
    for (const RVFriend& f : sorted) {
        auto row = std::make_shared<RVWideRow>("passenger_list_item", f);
        // Friend rows get their label and button in drawItem when the row asks to be drawn, unlike
        // the two fixed rows, which are complete already.
        row->SignalDrawItem.add(this, &RVFriendList::drawItem);
        list->addItem(row);
    }
    list->SignalItemTap.add(this, &RVFriendList::itemClicked);
    list->marginBottom = shell().bottomInset();
    list->paddingBottom = shell().bottomInset() + 20;
    return list;
}

void RVFriendList::drawItem(RVListItem* listItem) {
    if (!listItem) return;
    // Taken off at the first draw, so that a later one does not add a second label and button to
    // the row.
    listItem->SignalDrawItem.remove(this, &RVFriendList::drawItem);
    const RVFriend* f = friendOf(listItem->itemObj);
    if (!f) return;
    const std::string name = f->name + " - (" + f->code + ")";
    auto lbl = addRowLabel(*listItem, name);
    auto edit = std::make_shared<RVButton>("missiondot");
    edit->setScale(1.5f);
    edit->setScaleY(-1.5f);
    // A copy of the friend, so the edit dialog does not depend on the row or on the place in
    // RVPlayer::friends.
    edit->data = *f;
    edit->SignalRelease.add(this, &RVFriendList::HandleEditBtn);
    listItem->addChild(edit);
    // The edit button against the row's right edge; a long name is cut short of it, its end marked.
    static_cast<RVWideRow*>(listItem)->placeContent([lbl, edit, name](float w) {
        placeRowLabel(*lbl, w);
        edit->setX(w / 2 - edit->width() - 10);
        // Each placement starts from the full text again, so a row that has become wider gets back
        // what a narrower one had cut.
        lbl->setText(name);
        // With w = 400 and a button 30 wide, the button stands at 200 - 30 - 10 = 160 and the
        // label at -180, which leaves 160 - 15 - 4 + 180 = 321 points.
        const float room = edit->x() - std::fabs(edit->width()) / 2 - 4 - lbl->x();
        if (lbl->textWidth() <= room) return;
        std::vector<char32_t> text = platform::utf8Decode(name);
        // Cutting decoded characters keeps a multi-byte one from being split. The end goes first,
        // so "Ann - (Q7)" becomes "Ann - (Q7...", and one character stays even when that is still
        // too wide.
        while (text.size() > 1 && lbl->textWidth() > room) {
            text.pop_back();
            lbl->setText(platform::utf8Encode(text) + "...");
        }
    });
}

std::string RVFriendList::ownCodeText() {
    const std::string code = RVPlayer::giftID().value_or("");
    // Off, the gift service never hands out a code: say where it would come from.
    if (code.empty() && !RVGiftClient::configured()) return "Your Friend Code comes with the online services";
    return "Your Friend Code: " + code;
}

std::string RVFriendList::InviteText() {
    // Without a code the link simply ends after the slash, so a caller checks for one first, as
    // itemClicked does.
    return "Add me on Railvane by tapping this link! " + KWSync::_host + "/af/qz/" +
           RVPlayer::giftID().value_or("");
}

void RVFriendList::itemClicked(RVListItem* listItem, platform::Vec2) {
    if (!listItem) return;
    if (std::any_cast<OwnCodeRow>(&listItem->itemObj)) {
        // A link without the code would lead nowhere; the code comes with the next gift check.
        const auto& code = RVPlayer::giftID();
        if (!code || code->empty()) {
            RVDialogQueue::Dlg(RVGiftClient::configured()
                                   ? "Your friend code is not ready yet. Please try again later."
                                   : "Your friend code comes with the online services, which are off.");
            return;
        }
        KWShareManager::Share(InviteText(), platform::Rect{0, 0, 0, 0}, nullptr);
    } else if (std::any_cast<AddFriendRow>(&listItem->itemObj)) {
        auto dlg = std::make_shared<RVDialog>(
            "Enter the players friend code:", std::string("cancel,continue"), false, RVDlgEffect::None);
        dlg->AddTextInput(std::string("code"), "", 0, false);
        dlg->lblFilter = KWStringFilterType::FriendStr;
        dlg->SignalSelection.add(this, &RVFriendList::AddFriend1);
        RVDialogQueue::addDialog(dlg);
    } else if (const RVFriend* f = friendOf(listItem->itemObj); f && _giftingPart) {
        SendGift(f->code);
    }
}

void RVFriendList::AddFriend1(RVDialog* dlg) {
    if (!dlg) return;
    dlg->SignalSelection.remove(this, &RVFriendList::AddFriend1);
    // Index 1 is the second entry of "cancel,continue"; any other answer ends the adding here.
    if (dlg->buttonIdx != 1) return;
    const std::string code = KWUtils::filterString(dlg->inputText(), KWStringFilterType::FriendStr);
    if (code.empty() || code == "1") {
        RVDialogQueue::Dlg("Please enter a valid friend code.");
        return;
    }
    // The one check for duplicates in this flow: AddFriend2 appends the code without looking
    // again.
    if (RVPlayer::codeExistsInFriends(code)) {
        RVDialogQueue::Dlg("You have already added this friend.");
        return;
    }
    auto next = std::make_shared<RVDialog>("Enter the players name:", std::string("cancel,continue"), false,
                                           RVDlgEffect::None);
    // Stored as std::string, the exact type AddFriend2 casts to; any other type would make it
    // return without adding.
    next->data = code;
    next->AddTextInput(std::string("name"), "", 0, false);
    next->lblFilter = KWStringFilterType::BlockSafe;
    next->SignalSelection.add(this, &RVFriendList::AddFriend2);
    RVDialogQueue::addDialog(next);
}

void RVFriendList::AddFriend2(RVDialog* dlg) {
    if (!dlg) return;
    dlg->SignalSelection.remove(this, &RVFriendList::AddFriend2);
    if (dlg->buttonIdx != 1) return;
    const auto* code = std::any_cast<std::string>(&dlg->data);
    if (!code) return;
    const std::string name = KWUtils::filterString(dlg->inputText(), KWStringFilterType::BlockSafe);
    if (name.empty()) {
        RVDialogQueue::Dlg("Please enter a valid name.");
        return;
    }
    RVFriend f;
    f.code = *code;
    f.name = name;
    RVPlayer::friends.push_back(f);
    Reload();
}

void RVFriendList::HandleEditBtn(RVButton* btn) {
    if (!btn) return;
    const RVFriend* f = friendOf(btn->data);
    if (!f) return;
    auto dlg = std::make_shared<RVDialog>("Edit Friend: " + f->code, std::string("Cancel,Delete"), false,
                                          RVDlgEffect::None);
    dlg->data = *f;
    auto save = std::make_shared<RVButton>("KW_dialog_button");
    save->AddLabel("silkscreen", "Save", {1, 1, 1, 1});
    // A plain pointer, because the dialog owns this button and a shared one would keep the two
    // alive in a cycle. Its static type must stay RVDialog* for the cast in HandleEditSave.
    save->data = static_cast<RVDialog*>(dlg.get());
    save->SignalRelease.add(this, &RVFriendList::HandleEditSave);
    dlg->addChild(save);
    dlg->AddTextInput(f->name, "", 0, false);
    dlg->SignalSelection.add(this, &RVFriendList::HandleEditFriendDlg);
    RVDialogQueue::addDialog(dlg);
}

void RVFriendList::HandleEditSave(RVButton* btn) {
    if (!btn) return;
    auto* const* dlgPtr = std::any_cast<RVDialog*>(&btn->data);
    if (!dlgPtr || !*dlgPtr) return;
    RVDialog* dlg = *dlgPtr;
    const RVFriend* f = friendOf(dlg->data);
    if (!f) return;
    const std::string name = KWUtils::filterString(dlg->inputText(), KWStringFilterType::BlockSafe);
    // An empty name leaves the dialog up and the friend unchanged, so the player can type again.
    if (name.empty()) return;
    // f points into the dialog's data, so the rename has to come before the dialog is removed.
    RVPlayer::RenameFriend(f->code, name);
    // Save is not one of the dialog's own answers. With the handler off, nothing this dialog still
    // signals can reach the delete branch.
    dlg->SignalSelection.remove(this, &RVFriendList::HandleEditFriendDlg);
    RVDialogQueue::removeDialog(dlg);
    Reload();
}

void RVFriendList::HandleEditFriendDlg(RVDialog* dlg) {
    if (!dlg) return;
    dlg->SignalSelection.remove(this, &RVFriendList::HandleEditFriendDlg);
    // Index 1 is Delete in "Cancel,Delete"; saving takes the separate button's path.
    if (dlg->buttonIdx != 1) return;
    if (const RVFriend* f = friendOf(dlg->data)) {
        RVPlayer::DeleteFriend(f->code);
        Reload();
    }
}

void RVFriendList::SendGift(const std::string& fID) {
    if (!_giftingPart) return;
    _sendingDlg = std::make_shared<RVDialog>("Sending...", std::nullopt, false, RVDlgEffect::None);
    RVDialogQueue::addDialog(_sendingDlg);
    // Connected before the client is asked, so that even an answer given during the call is heard.
    RVGiftClient::SignalGiftSent.add(this, &RVFriendList::HandleGiftSent);
    _awaitingGift = true;
    // With no client the failure path runs at once, which also takes down the waiting dialog and
    // the handler just added.
    if (RVGiftClient* client = RVGiftClient::Find())
        client->giftPart(fID, _giftingPart->engineId);
    else
        HandleGiftSent(false);
}

void RVFriendList::HandleGiftSent(bool success) {
    RVGiftClient::SignalGiftSent.remove(this, &RVFriendList::HandleGiftSent);
    _awaitingGift = false;
    // This screen's own dialog, wherever it stands in the queue.
    RVDialogQueue::removeDialog(_sendingDlg.get());
    // Cleared so that the destructor does not try to remove the dialog a second time.
    _sendingDlg.reset();
    if (!success || !_giftingPart) {
        RVDialogQueue::addDialog(
            std::make_shared<RVDialog>("There was an error sending your part. Please try again later.",
                                       std::string("Continue"), false, RVDlgEffect::Breakdown));
        return;
    }
    // The gift client has taken the part and its price already.
    auto dlg = std::make_shared<RVDialog>("Your part has been sent!", std::string("Continue"), false,
                                          RVDlgEffect::Confetti);
    dlg->SignalSelection.add(this, &RVFriendList::HandlePartSent);
    RVDialogQueue::addDialog(dlg);
}

void RVFriendList::HandlePartSent(RVDialog* dlg) {
    if (dlg) dlg->SignalSelection.remove(this, &RVFriendList::HandlePartSent);
    // Read into a local first, because the pops below end this screen.
    RVMenuContainer* menus = RVMenuContainer::instance;
    if (!menus) return;
    // This screen ends with the first pop.
    menus->goBack(nullptr);
    menus->goBack(nullptr);
    shell().open(RVCraftMenuParams{RVCraftMenuItem::Parts});
}

void RVFriendList::Reload() {
    // The new rows take the old ones' place under the title bar, at the same scroll.
    const float y = _list ? _list->y() : 0;
    // The position among the children decides what covers what, so it is noted before the old list
    // is removed. With no old list, the new one goes directly beneath the title bar.
    int at = _list ? childIndex(_list.get()) : -1;
    if (_list) removeChild(_list.get());
    if (at < 0) at = childIndex(_titleBar.get());
    _list = buildList();
    addChildAt(_list, at < 0 ? 0 : at);
    _list->setY(y);
}
