#include "menus/RVAchievementsList.h"

#include "core/KWAchievement.h"
#include "menus/RVMenuFrame.h"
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
platform::GameServices* gameServices() { return platform::services().gameServices; }
bool signedIn() { return gameServices() && gameServices()->isSignedIn(); }
}  // namespace

RVAchievementsList::RVAchievementsList(const std::map<std::string, std::any>& args) : RVMenu(args) {
    const auto screen = shell().screen();
    const float hh = screen.halfHeight();
    RVMenuFrame::addBackdrop(*this);

    _list = std::make_shared<RVList>();
    addChild(_list);
    _titleBar = std::make_shared<platform::NineSliceSprite>("title_bar", screen.width(), 14, 0, 1, 0, 1);
    _titleBar->setAnchorY(1);
    _titleBar->setY(hh);
    addChild(_titleBar);
    auto title = platform::Label::create("silkscreen", std::to_string(KWAchievement::NumCompleted()) + " of " +
                                                           std::to_string(KWAchievement::NumAchievements()) +
                                                           " Awards");
    title->setColor({69 / 255.0f, 56 / 255.0f, 34 / 255.0f, 1});
    title->setPosition(0, hh - 7);
    addChild(title);

    _list->marginTop = _titleBar->height();
    _list->marginBottom =
        shell().bottomInset();
    for (int32_t award = 1; award <= KWAchievement::NumAchievements(); ++award) {
        auto row = std::make_shared<RVListItem>("passenger_list_item", award, 0.0f);
        row->SignalDrawItem.add(this, &RVAchievementsList::drawItem);
        _list->addItem(row);
    }
    _list->SignalItemTap.add(this, &RVAchievementsList::itemClicked);

    if (signedIn()) {
        _controllerBtn = std::make_shared<RVButton>("controller");
        const float scale = 1.0f / float(std::max(1, screen.displayScale()));
        _controllerBtn->setScale(scale);
        _controllerBtn->setPosition(screen.halfWidth() - _controllerBtn->width() * scale * 0.5f,
                                    hh - _titleBar->height() - _controllerBtn->height() * scale * 0.5f);
        _controllerBtn->SignalRelease.add(this, &RVAchievementsList::HandlePlayControllerBtn);
        addChild(_controllerBtn);
    }
}

void RVAchievementsList::drawItem(RVListItem* listItem) {
    if (!listItem) return;
    listItem->SignalDrawItem.remove(this, &RVAchievementsList::drawItem);
    const auto* award = std::any_cast<int32_t>(&listItem->itemObj);
    if (!award) return;
    auto lbl = platform::Label::create("silkscreen", KWAchievement::DisplayTitle(*award));
    lbl->setAnchorX(0);
    lbl->setPosition(40 - listItem->itemRect.width * 0.5f, 1);
    const bool complete = KWAchievement::IsComplete(*award);
    lbl->setColor(complete ? platform::Color{1, 1, 1, 1} : platform::Color{0.5f, 0.5f, 0.5f, 1});
    listItem->addChild(lbl);
    if (!complete) return;
    auto trophy = platform::Sprite::create("trophy");
    trophy->setPosition(lbl->x() - trophy->width(), lbl->y());
    listItem->addChild(trophy);
    const auto& svc = platform::services();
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
