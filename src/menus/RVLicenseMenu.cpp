/*
 * Shows the six regional licences as buttons and sells the missing ones for coins. Each button
 * carries its region's name, which is at once the key into the player's licences and the source of
 * the picture's name. A tap leads to a question, and the dialog hands the button on to
 * HandleLicenseDlg, which checks ownership and coins again before it charges. After a purchase the
 * button's picture and the title are brought up to date in place.
 */
#include "menus/RVLicenseMenu.h"

#include "core/KWAchievement.h"
#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "menus/RVMenuFrame.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVShell.h"

// The index sets the place on screen, three to a row, and the text is used as the licence key, so
// changing a spelling here also changes which licence is looked up.
const std::array<const char*, 6> RVLicenseMenu::regions = {"North America", "Europe", "Asia",
                                                           "South America", "Africa", "Oceania"};
const std::array<const char*, 6>& RVLicenseMenu::regionOrder = RVLicenseMenu::regions;

namespace {
// Null for a null button and for a payload that is not a std::string, so callers need a single
// test.
const std::string* regionOf(const RVButton* btn) {
    return btn ? std::any_cast<std::string>(&btn->data) : nullptr;
}
}  // namespace

// "North America" gives "license_NorthAmerica" when owned and "license_NorthAmerica_locked" when
// not.
std::string RVLicenseMenu::licenseImage(const std::string& region, bool owned) {
    std::string name = "license_";
    for (char c : region)
        if (c != ' ') name += c;
    return owned ? name : name + "_locked";
}

RVLicenseMenu::RVLicenseMenu() {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);

    for (int i = 0; i < 6; ++i) {
        const std::string region = regions[size_t(i)];
        auto btn = std::make_shared<RVButton>(licenseImage(region, RVPlayer::licences().has(region)));
        // Must be a std::string, as regionOf casts to exactly that; the const char* from the table
        // would not be found.
        btn->data = region;
        btn->SignalRelease.add(this, &RVLicenseMenu::HandleLicenseBtn);
        addChild(btn);
        regionButtons.push_back(btn);
    }

    // The label starts empty because refreshTitle writes into it and needs it to exist.
    titleLbl = RVMenuFrame::addTitle(*this, "");
    refreshTitle();

    bool all = true;
    for (const char* region : regions) all = all && RVPlayer::licences().has(region);
    costLbl = platform::Label::create("silkscreen",
                                      all ? "Your railroads can operate world-wide, congratulations!"
                                          : KWUtils::NumberWithCommas(licenseCost) + " coins per license");
    costLbl->setPosition(0, -50);
    addChild(costLbl);
    layoutScreen(shell().screen().size());
}

void RVLicenseMenu::layoutScreen(const platform::ScreenSize& size) {
    // Two rows of three, each licence in the middle of its third of the width.
    const float w = size.width, h = size.height;
    // With w = 600 and h = 300 the columns fall at 100 - 300 = -200, 0 and 200, and the rows at
    // 100 - 15 = 85 and 85 - 100 = -15. The integer division i / 3 picks the row.
    for (size_t i = 0; i < regionButtons.size(); ++i)
        regionButtons[i]->setPosition((w / 3) * float(i % 3 + 0.5) - 1.5f * (w / 3),
                                      h / 3 - 15 - (h / 3) * float(i / 3));
    platform::Container::layoutScreen(size);
}

void RVLicenseMenu::refreshTitle() {
    titleLbl->setText(std::to_string(RVPlayer::licences().count()) + " of 6 licenses");
}

void RVLicenseMenu::HandleLicenseBtn(RVButton* button) {
    const std::string* region = regionOf(button);
    if (!region) return;
    if (RVPlayer::licences().has(*region)) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>(
            "You already own the license for " + *region, std::string("continue"), false, RVDlgEffect::None));
        return;
    }
    auto dlg = std::make_shared<RVDialog>("Purchase a license to operate railroads in " + *region + " for " +
                                              KWUtils::NumberWithCommas(licenseCost) + " coins?",
                                          std::string("cancel,buy"), false, RVDlgEffect::None);
    // The plain pointer lets the answer reach both the region and the picture to swap;
    // regionButtons keeps the button alive while this menu exists.
    dlg->data = button;
    dlg->SignalSelection.add(this, &RVLicenseMenu::HandleLicenseDlg);
    RVDialogQueue::addDialog(dlg);
}

void RVLicenseMenu::HandleLicenseDlg(RVDialog* dialog) {
    if (!dialog) return;
    // Each question is answered once, so its handler comes off before any of the early returns.
    dialog->SignalSelection.remove(this, &RVLicenseMenu::HandleLicenseDlg);
    if (dialog->buttonIdx != 1) return;
    auto* const* btnPtr = std::any_cast<RVButton*>(&dialog->data);
    RVButton* button = btnPtr ? *btnPtr : nullptr;
    const std::string* regionPtr = regionOf(button);
    if (!regionPtr) return;
    const std::string region = *regionPtr;
    // A second question answered after the first purchase must not charge twice.
    if (RVPlayer::licences().has(region)) return;
    // With 42,000 coins against a cost of 50,000 the message asks for 8,000 more, and nothing has
    // been charged yet.
    if (RVPlayer::coins() < licenseCost) {
        auto dlg = std::make_shared<RVDialog>("You need " +
                                                  KWUtils::NumberWithCommas(licenseCost - RVPlayer::coins()) +
                                                  " more coins to buy this license.",
                                              std::string("Get Coins,OK"), false, RVDlgEffect::None);
        dlg->SignalSelection.connect(&RVShell::getCoins);
        RVDialogQueue::addDialog(dlg);
        return;
    }
    RVPlayer::setCoins(RVPlayer::coins() - licenseCost);
    RVPlayer::licences().set(region, true);
    RVDialogQueue::addDialog(std::make_shared<RVDialog>(
        "Congratulations, you now have a license to operate railroads in " + region + "!",
        std::string("Continue"), false, RVDlgEffect::Confetti));
    // The sprite still shows the locked picture from construction, so the owned one is put in its
    // place without rebuilding the menu.
    button->sprite()->setElement(licenseImage(region, true));
    refreshTitle();
    // Checked after the licence is set, so the sixth purchase already counts; an achievement
    // completed earlier is not completed again.
    if (!KWAchievement::IsComplete(RVAchievementType::FullyLicensed) && RVPlayer::licences().count() == 6)
        KWAchievement::Complete(RVAchievementType::FullyLicensed, 100);
}
