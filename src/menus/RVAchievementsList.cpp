/*
 * Lists the awards, completed ones in white with a trophy and the rest in grey, and opens a dialog
 * with the description on a tap. The constructor makes bare rows that carry only an award number;
 * drawItem fills a row when its draw signal comes, and reports a completed award to the platform's
 * game service if the player has that turned on and is signed in.
 */
#include "menus/RVAchievementsList.h"

#include "core/KWAchievement.h"
#include "menus/RVMenuFrame.h"
#include "menus/RVWideRow.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/StandIns.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"
#include "ui/RVShell.h"
#include "views/RVHudPage.h"

namespace {
// Null where the platform offers no game service, so callers test it or go through signedIn first.
platform::GameServices* gameServices() { return platform::services().gameServices; }
bool signedIn() { return gameServices() && gameServices()->isSignedIn(); }
}  // namespace

RVAchievementsList::RVAchievementsList() {
    RVMenuFrame::addBackdrop(*this);

    _list = std::make_shared<RVList>();
    addChild(_list);
    _titleBar = RVMenuFrame::addTitleBar(*this);
    // The counts are read once; an award earned while the list is open does not change the title.
    RVMenuFrame::addTitle(*this, std::to_string(KWAchievement::NumCompleted()) + " of " +
                                     std::to_string(KWAchievement::NumAchievements()) + " Awards");

    _list->marginTop = _titleBar->height();
    _list->marginBottom = shell().bottomInset();
    // Award numbers start at 1 and include the last: with 3 awards the rows carry 1, 2 and 3. The
    // type matters, as drawItem and itemClicked read the number back with any_cast, which matches
    // int32_t exactly.
    for (int32_t award = 1; award <= KWAchievement::NumAchievements(); ++award) {
        auto row = std::make_shared<RVWideRow>("passenger_list_item", award);
        row->SignalDrawItem.add(this, &RVAchievementsList::drawItem);
        _list->addItem(row);
    }
    _list->SignalItemTap.add(this, &RVAchievementsList::itemClicked);

    // Sign-in is checked only here, so signing in later shows the button the next time the screen
    // is built.
    if (signedIn()) {
        _controllerBtn = std::make_shared<RVButton>("controller");
        _controllerBtn->SignalRelease.add(this, &RVAchievementsList::HandlePlayControllerBtn);
        addChild(_controllerBtn);
    }
    layoutScreen(shell().screen().size());
}

void RVAchievementsList::layoutScreen(const platform::ScreenSize& size) {
    // The platform's button in the top right corner, under the title bar, one pixel per texel.
    if (_controllerBtn) {
        // The max keeps the divisor at 1 or more. At display scale 2 the button is drawn at 0.5,
        // so one 64 wide takes 32 units and its centre sits 16 from the right edge.
        const float scale = 1.0f / float(std::max(1, shell().screen().displayScale()));
        _controllerBtn->setScale(scale);
        _controllerBtn->setPosition(
            size.halfWidth() - _controllerBtn->width() * scale * 0.5f,
            size.halfHeight() - _titleBar->height() - _controllerBtn->height() * scale * 0.5f);
    }
    platform::Container::layoutScreen(size);
}

void RVAchievementsList::drawItem(RVListItem* listItem) {
    if (!listItem) return;
    // Disconnected on the first draw, since a second pass would add another label and trophy to
    // the row.
    listItem->SignalDrawItem.remove(this, &RVAchievementsList::drawItem);
    const auto* award = std::any_cast<int32_t>(&listItem->itemObj);
    if (!award) return;
    // The cast holds because the constructor connects this handler to RVWideRow objects only.
    auto* row = static_cast<RVWideRow*>(listItem);
    auto lbl = platform::Label::create("silkscreen", KWAchievement::DisplayTitle(*award));
    lbl->setAnchorX(0);
    const bool complete = KWAchievement::IsComplete(*award);
    lbl->setColor(complete ? platform::Color{1, 1, 1, 1} : platform::Color{0.5f, 0.5f, 0.5f, 1});
    row->addChild(lbl);
    auto trophy = complete ? row->addChild(platform::Sprite::create("trophy")) : nullptr;
    // With W at 320 the label starts at 40 - 160 = -120, which is 40 units in from the left edge,
    // and the trophy goes one trophy width further left.
    row->placeContent([lbl, trophy](float W) {
        lbl->setPosition(40 - W * 0.5f, 1);
        if (trophy) trophy->setPosition(lbl->x() - trophy->width(), lbl->y());
    });
    if (!complete) return;
    const auto& svc = platform::services();
    // Awards without a play id are skipped. Rows are new on each opening, so a completed award is
    // reported again when its row is next drawn.
    if (svc.prefs && svc.prefs->getInt("Google_Play", 0) == 1 && signedIn())
        if (const auto id = KWAchievement::playID(*award)) gameServices()->reportProgress(*id, 100.0);
}

void RVAchievementsList::itemClicked(RVListItem* item, platform::Vec2) {
    if (!item) return;
    const auto* award = std::any_cast<int32_t>(&item->itemObj);
    if (!award) return;
    auto dlg = std::make_shared<RVDialog>("\n\n\n \"" + KWAchievement::DisplayTitle(*award) + "\"\n\n" +
                                              KWAchievement::DisplayDescription(*award),
                                          std::string("continue"), false, RVDlgEffect::None);
    auto trophy = platform::Sprite::create("trophy");
    trophy->setY(43);
    dlg->addChild(trophy);
    RVDialogQueue::addDialog(dlg);
}

void RVAchievementsList::HandlePlayControllerBtn(RVButton*) {
    if (gameServices()) gameServices()->showAchievements();
}
