/*
 * Builds the main menu's grid of eleven cells and carries out what a tap on each one does. A cell
 * is known by its index, kept in the button's data and in the tags of its caption and badge, so
 * layout can find and move them together. The constructor also moves the tutorial on where it
 * passes through Craft or New RR. A new railroad runs from the yard picker through a purchase
 * question to the map, where the player chooses a city; every step is handed to the next by a
 * signal.
 */
#include "menus/RVMainMenu.h"

#include <algorithm>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVYardInfo.h"
#include "core/model/RVYardType.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVFriendList.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "screens/RVYardList.h"
#include "ui/RVBackdrop.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "views/RVMapPage.h"

namespace {

using Step = RVTutorialStep;

// Tags in the nodes' data, so that a cell's badge and caption can be found again.
struct BadgeTag {
    int cell;
};
// A type of its own, so that a search for a cell's number does not return the badge behind it,
// which carries the same cell.
struct BadgeLabelTag {
    int cell;
};
struct CaptionTag {
    int cell;
};

// Opacity of a cell that the player's level does not open yet. It is appearance alone, and the tap
// handler checks the level itself.
constexpr float kDimmed = 0.2f;

// Captions and badges hold tags instead of a plain int, so they give -1 and are not taken for a
// button.
int cellOf(const platform::Node& node) {
    if (const auto* k = std::any_cast<int>(&node.data)) return *k;
    return -1;
}

template <class Tag>
platform::Node* taggedChild(const platform::Container& menu, int cell) {
    // Null when the cell has no such node, which is normal for badges, as many cells go without
    // one.
    for (const auto& child : menu.children())
        if (const auto* tag = std::any_cast<Tag>(&child->data); tag && tag->cell == cell) return child.get();
    return nullptr;
}

// Completes the step, taking its banner down when it is the one shown.
void finishStep(Step step) {
    // CompleteCurrent works on whichever step is shown, so it is used only when that is the step
    // meant.
    if (RVTutorial::CurrentStep() == step)
        RVTutorial::CompleteCurrent();
    else
        RVTutorial::Complete(step);
}

void showStep(Step step, const std::shared_ptr<RVButton>& button) {
    if (!button || !button->sprite()) return;
    RVTutorial::Show(std::make_shared<RVTutorialItem>(step, RVTutorialItem::on(button)));
}

}  // namespace

// Runs parallel to lbls: entry k of both belongs to cell k, so an entry added, removed or moved
// here must be matched there.
const std::array<std::string, RVMainMenu::cellCount> RVMainMenu::icons = {
    "menu_options", "menu_newrr", "menu_licenses", "menu_stats", "menu_events",    "menu_lost",
    "menu_craft",   "menu_bank",  "menu_awards",   "menu_guide", "menu_moregames2"};

// Besides being captions, these texts are what the constructor and HandleMenuButton compare
// against. A caption changed only here would lose its cell's badge, tutorial step and action.
const std::array<std::string, RVMainMenu::cellCount> RVMainMenu::lbls = {
    "Options", "New RR", "Licenses", "Stats",   "Event", "Lost & Found",
    "Craft",   "Bank",   "Awards",   "Friends", "Games"};

RVMainMenu::RVMainMenu() {
    const auto screen = shell().screen();
    const float w = screen.width(), h = screen.height();

    addChild(RVBackdrop::create(0.9f));

    if (RVPlayer::level() > 3) RVTips::ShowTip(RVTip::Bank, false);

    btnSpacingX = w * 0.25f;
    btnSpacingY = (h + 20) * 0.25f;

    const int level = RVPlayer::level();
    for (int k = 0; k < cellCount; ++k) {
        auto button = std::make_shared<RVButton>(icons[k]);
        button->setPosition(cellPosition(k, w, h, button->width()));
        // A plain int, the type cellOf looks for; the tap handler and buttonAt both depend on it.
        button->data = k;
        button->SignalRelease.add(this, &RVMainMenu::HandleMenuButton);
        addChild(button);

        auto caption = platform::Label::create("silkscreen", lbls[k]);
        // The caption takes its place from the button, so the button has to be positioned first.
        placeCaption(*caption, *button);
        caption->data = CaptionTag{k};
        addChild(caption);

        // Captures this pass's button and caption by reference, so it must not be kept beyond the
        // pass.
        auto dim = [&] {
            button->sprite()->setAlpha(kDimmed);
            caption->setAlpha(kDimmed);
        };

        const std::string& name = lbls[k];
        if (name == "Craft") {
            if (level < 2) {
                dim();
            } else if (const int crates = RVCrates::totalCrateCount(); crates >= 1) {
                // The number stops at 999 and the badge widens from 16 to 25 once there are three
                // digits: 1200 crates show as "999" on the wide one.
                addBadge(k, *button, std::to_string(std::min(crates, 999)), true, crates > 99 ? 25 : 16);
            }
            // Until the engine is crafted: a restart in the crafting run leads back through Craft. Also
            // when step 21's banner is not the one shown: Craft opens only once step 21 is done.
            if (RVTutorial::ItemComplete(Step::Step20) && !RVTutorial::ItemComplete(Step::Step29)) {
                finishStep(Step::Step21);
                showStep(Step::Step22, button);
            }
        } else if (name == "New RR") {
            if (level <= 1) dim();
            // Until the railroad is placed: a restart before that starts the purchase again.
            if (RVTutorial::ItemComplete(Step::Step30) && !RVTutorial::ItemComplete(Step::Step36)) {
                // Step 31 is finished first because HandleMenuButton opens New RR only when it is
                // complete; the banner for step 32 then points at a button that answers.
                finishStep(Step::Step31);
                showStep(Step::Step32, button);
            }
        } else if (name == "Event") {
            // The badge counts what is still to be delivered, at most 99: a goal of 150 with 20
            // delivered leaves 130 and shows "99". Once a goal has been hit there is no badge.
            if (RVEvents::GoalsHit() == 0) {
                if (level < 2)
                    dim();
                else
                    addBadge(k, *button,
                             std::to_string(std::min(RVEvents::EventGoal() - RVEvents::TotalDelivered(), 99)),
                             false, 0);
            }
        } else if (name == "Lost & Found") {
            const int parts = int(RVPlayer::lfParts.size());
            if (parts >= 1) {
                // Either limit makes the pot full, the number of parts or the bux, though the
                // badge appears only with at least one part stored.
                const bool full = parts == RVPlayer::maxLFPieces || RVPlayer::lfBux == RVPlayer::maxLFBux;
                addBadge(k, *button, full ? "Full" : std::to_string(parts), true, full ? 25 : 16);
            }
        }
    }
}

platform::Vec2 RVMainMenu::cellPosition(int k, float w, float h, float buttonWidth) {
    // Four cells to a row, counted from the top left: cell 6 is in column 2 of row 1.
    const int c = k % 4, r = k / 4;
    const float sx = w * 0.25f, sy = (h + 20) * 0.25f;
    // The grid stands 20 points left of centre; on a narrow (4:3) screen less, so that the first column
    // keeps 4 points from the left edge.
    const float offset = std::min(20.0f, w * 0.5f - 4 - buttonWidth * 0.5f - 1.5f * sx);
    return {-2 * sx - offset + (float(c) + 0.5f) * sx, 1.5f * sy - 14 - float(r) * sy};
}

void RVMainMenu::layoutScreen(const platform::ScreenSize& size) {
    btnSpacingX = size.width * 0.25f;
    btnSpacingY = (size.height + 20) * 0.25f;
    for (int k = 0; k < cellCount; ++k) {
        RVButton* button = buttonAt(k);
        if (!button) continue;
        // The button moves first, since its caption and badge take their places from it.
        button->setPosition(cellPosition(k, size.width, size.height, button->width()));
        if (auto* caption = captionAt(k)) placeCaption(*caption, *button);
        placeBadge(k, *button);
    }
    Container::layoutScreen(size);
}

void RVMainMenu::placeCaption(platform::Label& caption, const RVButton& button) {
    // Four points below the picture's lower edge, measured on the sprite and not on the button.
    caption.setPosition(button.x(), button.y() - button.sprite()->height() * 0.5f - 4);
}

void RVMainMenu::placeBadge(int cell, const RVButton& button) {
    // On the button's top right corner.
    const float x = button.x() + button.width() * 0.5f - 2;
    const float y = button.y() + button.height() * 0.5f - 2;
    // Badge and number are looked up separately and either may be absent, so this can be called
    // for a cell without a badge.
    if (auto* badge = badgeAt(cell)) badge->setPosition(x, y);
    if (auto* number = badgeLabelAt(cell)) number->setPosition(x - 0.5f, y);
}

void RVMainMenu::addBadge(int cell, const RVButton& button, const std::string& text, bool sliced,
                          float width) {
    std::shared_ptr<platform::Node> badge;
    // A sliced badge stretches to the given width for longer text; the plain sprite keeps its own
    // size and ignores width.
    if (sliced)
        badge = std::make_shared<platform::NineSliceSprite>("badge", width, 10, 0, 10, 0, 10);
    else
        badge = platform::Sprite::create("badge");
    badge->data = BadgeTag{cell};
    addChild(badge);

    auto number = platform::Label::create("silkscreen", text);
    number->setAnchorX(0.5f);
    number->data = BadgeLabelTag{cell};
    // Added after the badge so that the number is drawn over it.
    addChild(number);
    // Has to come last: placeBadge finds both nodes by tag among the children, so they must have
    // been added.
    placeBadge(cell, button);
}

RVButton* RVMainMenu::buttonAt(int cell) const {
    // The type check comes first, then the index, so other children with data of their own are
    // passed over.
    for (const auto& child : children())
        if (auto* b = dynamic_cast<RVButton*>(child.get()); b && cellOf(*b) == cell) return b;
    return nullptr;
}

platform::Node* RVMainMenu::badgeAt(int cell) const { return taggedChild<BadgeTag>(*this, cell); }

platform::Label* RVMainMenu::badgeLabelAt(int cell) const {
    return dynamic_cast<platform::Label*>(taggedChild<BadgeLabelTag>(*this, cell));
}

platform::Label* RVMainMenu::captionAt(int cell) const {
    return dynamic_cast<platform::Label*>(taggedChild<CaptionTag>(*this, cell));
}

// ---- taps

void RVMainMenu::HandleMenuButton(RVButton* button) {
    if (!button) return;
    const int k = cellOf(*button);
    // Also turns away the -1 that cellOf gives for a button without an index, before it is used to
    // read lbls.
    if (k < 0 || k >= cellCount) return;
    const std::string& name = lbls[k];
    const int level = RVPlayer::level();

    if (name == "Options") {
        shell().open(RVScreenId::OptionsMenu);
    } else if (name == "New RR") {
        // Dimming does not stop a tap, so the level is tested again here, along with the tutorial
        // steps that lead up to this cell.
        if (level >= 2 && RVTutorial::ItemComplete(Step::Step30) && RVTutorial::ItemComplete(Step::Step31))
            HandleNewRRButton();
    } else if (name == "Licenses") {
        shell().open(RVScreenId::LicenseMenu);
    } else if (name == "Stats") {
        shell().open(RVScreenId::StatsMenu);
    } else if (name == "Event") {
        if (level >= 2) shell().open(RVScreenId::EventMenu);
    } else if (name == "Lost & Found") {
        shell().open(RVScreenId::LostFound);
    } else if (name == "Craft") {
        // Step 21 is completed by the constructor when step 20 is done, so Craft opens from the
        // menu built after step 20.
        if (level >= 2 && RVTutorial::ItemComplete(Step::Step20) && RVTutorial::ItemComplete(Step::Step21))
            shell().open(RVCraftMenuParams{});
    } else if (name == "Bank") {
        shell().open(RVScreenId::BankMenu);
    } else if (name == "Awards") {
        shell().open(RVScreenId::AchievementsList);
    } else if (name == "Friends") {
        shell().open(RVFriendListParams{});
    } else if (name == "Games") {
        auto dlg = std::make_shared<RVDialog>("View More Games By Kestrelworks?", std::string("No,Yes"),
                                              false, RVDlgEffect::None);
        dlg->SignalSelection.add(this, &RVMainMenu::HandleMoreGameDlg);
        RVDialogQueue::addDialog(dlg);
    }
}

void RVMainMenu::HandleMoreGameDlg(RVDialog* dialog) {
    // Index 1 is Yes in "No,Yes".
    if (!dialog || dialog->buttonIdx != 1) return;
    auto* device = platform::services().device;
    if (!device) return;
    device->openUrl(makerWebsite + "/moregames.php?platform=" + device->platformName());
}

// ---- a new railroad

void RVMainMenu::HandleNewRRButton() {
    RVYardListParams picker;
    picker.typeFilter = RVYardType::engine;
    picker.title = "Select an engine from your yard";
    // The cast gives null if the shell returned no yard list, and then no handler is connected.
    _yardPicker = std::dynamic_pointer_cast<RVYardList>(shell().open(picker));
    if (_yardPicker) _yardPicker->SignalYardPick.add(this, &RVMainMenu::HandleEnginePickerSelection);
}

void RVMainMenu::HandleEnginePickerSelection(std::shared_ptr<RVYardInfo> yardInfo) {
    if (!yardInfo) return;
    const RVEngineInfo engine(yardInfo->engineID, "E");
    auto dlg =
        std::make_shared<RVDialog>("Start a new railroad with a " + engine.name.value_or("") + " Train for " +
                                       KWUtils::NumberWithCommas(RVUtils::newRRCost()) + " coins?",
                                   std::string("No,Yes"), false, RVDlgEffect::None);
    // The shared pointer keeps the chosen yard entry alive until the question is answered.
    // HandlePurchaseDlg casts to this exact type.
    dlg->data = yardInfo;
    dlg->SignalSelection.add(this, &RVMainMenu::HandlePurchaseDlg);
    // Must run before step 33 is finished below, as that is what stops a second credit: 200 coins
    // and a cost of 5,000 become 5,200 once.
    if (!RVTutorial::ItemComplete(Step::Step34) && !RVTutorial::ItemComplete(Step::Step33)) {
        // The tutorial's railroad is on the house, once: a restart that lost this question comes back
        // here with step 33 done and the coins already stored.
        RVPlayer::setCoins(RVPlayer::coins() + RVUtils::newRRCost());
    }
    if (!RVTutorial::ItemComplete(Step::Step36)) {
        finishStep(Step::Step33);
        // The banner hangs on the dialog's Yes button, so it is shown only if that button exists.
        if (dlg->ButtonWithIndex(1)) RVTutorial::ShowOnDialog(Step::Step34, *dlg, 1);
    }
    RVDialogQueue::addDialog(dlg);
}

void RVMainMenu::HandlePurchaseDlg(RVDialog* dialog) {
    // Index 0 is No; the question then ends with nothing changed here.
    if (!dialog || dialog->buttonIdx == 0) return;
    const auto* picked = std::any_cast<std::shared_ptr<RVYardInfo>>(&dialog->data);
    if (!picked || !*picked) return;

    // The price is only compared with the coins; this method deducts nothing.
    const int price = RVUtils::newRRCost();
    // The tutorial's railroad is not refused for want of coins: its placement makes up what was spent.
    if (RVPlayer::coins() < price && RVTutorial::CurrentStep() != Step::Step34) {
        RVDialogQueue::addDialog(
            std::make_shared<RVDialog>("You do not have enough coins to start a new railroad.",
                                       std::string("ok"), false, RVDlgEffect::None));
        return;
    }

    // One above the highest id in use, so gaps are not filled: trains 1, 2 and 4 give 5, and a
    // player without trains gets 1. Empty entries are skipped.
    int maxID = 0;
    for (const auto& t : RVPlayer::trains())
        if (t) maxID = std::max(maxID, t->trainID);
    const RVArgs trainArgs{
        {"id", maxID + 1}, {"engineId", (*picked)->engineID}, {"numTrips", 0}, {"fuel", 0}, {"last", 0}};
    auto train = RVTrainInfo::FromArgs(trainArgs);
    // The train is made before any menu is closed, so a failure here leaves the screens as they
    // were.
    if (!train) return;

    // This menu goes with the others: the notice keeps it alive until its answer has run.
    std::shared_ptr<RVMenu> keep;
    // Looked up before the menus are dismissed, while the container's list still holds the shared
    // pointer to this menu.
    for (const auto& m : RVMenuContainer::menus())
        if (m.get() == this) keep = m;
    if (RVMenuContainer::instance) RVMenuContainer::instance->dismissAllMenus();
    shell().hideClose();
    shell().showMap(train);

    auto notice = std::make_shared<RVDialog>("Select the city to start your new railroad in!",
                                             std::string("Continue"), false, RVDlgEffect::None);
    // The captured pointer makes the connection itself an owner of this menu. The cast holds
    // because keep was matched against this.
    if (keep)
        notice->SignalSelection.connect(
            [keep](RVDialog* d) { static_cast<RVMainMenu&>(*keep).HandleTutorialDlg(d); });
    else
        notice->SignalSelection.add(this, &RVMainMenu::HandleTutorialDlg);
    if (!RVTutorial::ItemComplete(Step::Step36)) {
        finishStep(Step::Step34);
        if (notice->ButtonWithIndex(0)) RVTutorial::ShowOnDialog(Step::Step35, *notice, 0);
    }
    // Queued after the map is up, so the player answers it with the map already open behind it.
    RVDialogQueue::addDialog(notice);
}

void RVMainMenu::HandleTutorialDlg(RVDialog*) {
    // The overlay is looked up when the notice is answered, not when it was shown; if there is no
    // map page by then, nothing happens.
    if (auto map = std::dynamic_pointer_cast<RVMapPage>(shell().mapOverlay())) map->startTut36();
}
