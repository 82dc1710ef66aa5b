/*
 * Hosts the crate, parts and yard pages behind three tabs. swapMenu empties _subContainer, builds
 * the chosen page with a raw pointer back to this menu, and repaints the tabs; the bar and the
 * buttons lie outside that container and survive the swap. Pages use the pointer to refresh the
 * tab counts, and the crate page also connects its "found" dialog to HandleTutorialDlg. The
 * tutorial steps about Parts and Yard are shown on the tab buttons, so these must be built before
 * a page or a tutorial step needs them.
 */
#include "menus/RVCraftMenu.h"

#include <algorithm>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCrates.h"
#include "core/model/RVParts.h"
#include "core/model/RVTips.h"
#include "core/model/RVYard.h"
#include "menus/RVCrateList.h"
#include "menus/RVMenuFrame.h"
#include "menus/RVPartsList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"

// Zero and negative counts give the bare word. 99 reads "(99)", while 100 and above read "(99+)".
std::string RVCraftMenu::TabLabel(const std::string& word, int count) {
    if (count <= 0) return word;
    return word + " (" + std::to_string(std::min(count, 99)) + (count >= 100 ? "+" : "") + ")";
}

RVCraftMenu::RVCraftMenu(const RVCraftMenuParams& params) : _currentSub(params.menuType) {
    _subContainer = std::make_shared<platform::Container>();
    if (RVPlayer::level() > 2) RVTips::ShowTip(RVTip::AddingEngines, false);
    if (RVPlayer::level() > 3) RVTips::ShowTip(RVTip::SpecialCrate, false);

    RVMenuFrame::addBackdrop(*this);
    addChild(_subContainer);
    // Kept before the first swapMenu, which passes this height on to the page it builds.
    _bottomHeight = RVMenuFrame::addBottomBar(*this)->height();

    // The order here is the order on the bar from the left. Each button carries its tab in data,
    // and it must be stored as exactly RVCraftMenuItem, because HandleMenuToggle casts to that
    // type.
    const RVCraftMenuItem order[3] = {RVCraftMenuItem::Crates, RVCraftMenuItem::Parts, RVCraftMenuItem::Yard};
    std::shared_ptr<RVButton>* slots[3] = {&_crateBtn, &_partBtn, &_yardBtn};
    for (int i = 0; i < 3; ++i) {
        auto btn =
            std::make_shared<RVButton>(order[i] == _currentSub ? "craft_button_on" : "craft_button_off");
        btn->data = order[i];
        btn->SignalRelease.add(this, &RVCraftMenu::HandleMenuToggle);
        addChild(btn);
        *slots[i] = btn;
    }
    // The order matters. The crate page may call updateCounts from its own constructor, so the
    // tabs must exist before swapMenu runs, and resumeTutorial comes last because it points at
    // tabs that are already placed. swapMenu is called directly since HandleMenuToggle ignores the
    // tab that is already current.
    layoutScreen(shell().screen().size());
    updateCounts();
    swapMenu(_currentSub);
    resumeTutorial();
}

void RVCraftMenu::layoutScreen(const platform::ScreenSize& size) {
    // The tabs side by side on the bottom bar from its left end.
    float x = 0;
    // The first tab starts 4 points from the left edge, and the later ones move by their own width
    // plus 4, which gives even gaps only for tabs of equal width. With a half width of 160 and
    // tabs 60 wide the centres are -126, -62 and 2.
    for (RVButton* btn : {_crateBtn.get(), _partBtn.get(), _yardBtn.get()}) {
        x = btn == _crateBtn.get() ? 4 - size.halfWidth() + btn->width() / 2 : x + btn->width() + 4;
        btn->setPosition(x, RVBottomBar::buttonY(size));
    }
    platform::Container::layoutScreen(size);
}

// While step 23 is open nothing is done here, as the crate page shows that step itself. After it,
// an open step 28 leads to Parts and an open step 29 to Yard.
void RVCraftMenu::resumeTutorial() {
    using S = RVTutorialStep;
    // The crafting run was cut short (a restart): its dialogs are gone, so the screen points again at the
    // tab that leads on. A crate already opened is in the parts; the "found" notice is not coming back.
    if (!RVTutorial::ItemComplete(S::Step23)) return;
    if (!RVTutorial::ItemComplete(S::Step28)) {
        RVTutorial::Complete(S::Step24);
        if (_partBtn)
            RVTutorial::Show(std::make_shared<RVTutorialItem>(S::Step25, RVTutorialItem::on(_partBtn)));
    } else if (!RVTutorial::ItemComplete(S::Step29) && _yardBtn) {
        RVTutorial::Show(std::make_shared<RVTutorialItem>(S::Step29, RVTutorialItem::on(_yardBtn)));
    }
}

// The pointer is not owning and is null for a tab that has not been built, so callers check it.
RVButton* RVCraftMenu::tabButton(RVCraftMenuItem item) const {
    switch (item) {
        case RVCraftMenuItem::Parts:
            return _partBtn.get();
        case RVCraftMenuItem::Crates:
            return _crateBtn.get();
        case RVCraftMenuItem::Yard:
            return _yardBtn.get();
    }
    return nullptr;
}

void RVCraftMenu::updateCounts() {
    auto label = [](RVButton* btn, const std::string& text) {
        if (!btn) return;
        btn->AddLabel("silkscreen", text, {1, 1, 1, 1});
        if (btn->label()) btn->label()->setX(btn->label()->x() - 2);
    };
    label(_crateBtn.get(), TabLabel("Crates", RVCrates::totalCrateCount()));
    label(_partBtn.get(), TabLabel("Parts", RVParts::partsCount()));
    label(_yardBtn.get(), TabLabel("Yard", RVYard::yardCount()));
}

// The old page is dropped before the new one is built. Asking for the current tab rebuilds its
// page, which the constructor relies on for the first one.
void RVCraftMenu::swapMenu(RVCraftMenuItem menu) {
    _subContainer->removeAllChildren();
    std::map<std::string, std::any> args;
    args["bottomHeight"] = _bottomHeight;
    std::shared_ptr<platform::Node> page;
    switch (menu) {
        case RVCraftMenuItem::Parts:
            // The map keeps the exact type RVCraftMenu*, which the receiving page must name in its
            // any_cast; a cast to a base class pointer would find nothing.
            args["craftMenu"] = this;
            page = std::make_shared<RVPartsList>(args);
            break;
        case RVCraftMenuItem::Yard: {
            RVYardListParams yard;
            yard.craftMenu = this;
            yard.bottomHeight = _bottomHeight;
            page = std::make_shared<RVYardList>(yard);
            break;
        }
        case RVCraftMenuItem::Crates:
            args["craftMenu"] = this;
            page = std::make_shared<RVCrateList>(args);
            break;
    }
    _currentSub = menu;
    if (page) _subContainer->addChild(page);
    for (RVCraftMenuItem item : {RVCraftMenuItem::Parts, RVCraftMenuItem::Crates, RVCraftMenuItem::Yard})
        if (RVButton* btn = tabButton(item))
            btn->sprite()->setElement(item == _currentSub ? "craft_button_on" : "craft_button_off");
}

// The pointer form of any_cast yields null for a button without tab data instead of throwing. A
// tap on the current tab is ignored, so its page is not rebuilt.
void RVCraftMenu::HandleMenuToggle(RVButton* btn) {
    if (!btn) return;
    const auto* item = std::any_cast<RVCraftMenuItem>(&btn->data);
    if (!item || *item == _currentSub) return;
    swapMenu(*item);
}

// The crate page connects this to the dialog of each part found, not just the tutorial's, so a
// completed step 25 ends it at once. Step 24 is closed first, if it is the current one, before the
// pointer moves on to the Parts tab.
void RVCraftMenu::HandleTutorialDlg(RVDialog*) {
    using S = RVTutorialStep;
    if (RVTutorial::ItemComplete(S::Step25)) return;
    if (RVTutorial::CurrentStep() == S::Step24) RVTutorial::Complete(S::Step24);
    if (_partBtn) RVTutorial::Show(std::make_shared<RVTutorialItem>(S::Step25, RVTutorialItem::on(_partBtn)));
}
