#include "menus/RVCrateList.h"

#include <algorithm>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCrateInfo.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVParts.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVMenuFrame.h"
#include "platform/Random.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "views/RVEngine.h"

namespace {
// Capped to fit the plate: 1,200 crates show as 999, while the real count stays as it is.
std::string counterText(int count) { return KWUtils::NumberWithCommas(std::min(count, 999)); }
}  // namespace

RVCrateList::RVCrateList(const std::map<std::string, std::any>& args) {
    if (auto it = args.find("craftMenu"); it != args.end())
        if (auto* const* m = std::any_cast<RVCraftMenu*>(&it->second)) _craftMenu = *m;
    RVMenuFrame::addBackdrop(*this);

    auto column = [&](bool special) {
        Column& c = special ? _special : _plain;
        c.picture = addChild(platform::Sprite::create(special ? "event_crate" : "jobcar_crate"));
        c.picture->setAnchorY(1);
        c.plate = addChild(platform::Sprite::create("crate_count"));
        c.count = addChild(platform::Label::create(
            "silkscreen", counterText(special ? RVCrates::specialCrateCount() : RVCrates::crateCount())));
        c.count->setScale(2);
        c.button = addChild(std::make_shared<RVButton>("crate_button"));
        c.button->SignalRelease.add(this, &RVCrateList::HandleCrateBtn);
        c.price = addChild(platform::Label::create("silkscreen", std::to_string(openCost) + "   "));
        c.price->setAnchorX(1);
        c.bux = addChild(platform::Sprite::create("bux"));
        c.bux->setAnchorX(0);
        (special ? _crateSpecialCount : _crateCount) = c.count;
        (special ? _uncrateSpecialBtn : _uncrateBtn) = c.button;
    };
    column(false);
    column(true);
    layoutScreen(shell().screen().size());

    using S = RVTutorialStep;
    if (!RVTutorial::ItemComplete(S::Step23)) {
        // The crate's price and the first parts are given once: a restart before the crate is opened
        // comes back here with step 22 done and the gift already stored.
        if (!RVTutorial::ItemComplete(S::Step22)) {
            RVPlayer::setBux(RVPlayer::bux() + openCost);
            RVParts::addParts(1, 3);
            if (_craftMenu) _craftMenu->updateCounts();
        }
        RVTutorial::Complete(S::Step22);
        RVTutorial::Show(std::make_shared<RVTutorialItem>(S::Step23, RVTutorialItem::on(_uncrateBtn)));
    }
}

void RVCrateList::layoutScreen(const platform::ScreenSize& size) {
    // The crates a quarter of the width right of the middle, the special crates as far left of it; both
    // hang 4 points below the top edge (6 above it, half the art would stand off the screen), and the
    // special column's plate lines up with the crate column's.
    const float plateY = size.halfHeight() - 4 - _plain.picture->height() - _plain.plate->height() / 2 - 2;
    for (const Column* c : {&_plain, &_special}) {
        const float x = (c == &_special ? -0.25f : 0.25f) * size.width;
        c->picture->setPosition(x, size.halfHeight() - 4);
        c->plate->setPosition(x, plateY);
        c->count->setPosition(x - 1.5f, plateY);
        c->button->setPosition(x, plateY - 28);
        c->price->setPosition(c->button->x(), c->button->y() - 17);
        c->bux->setPosition(c->button->x(), c->button->y() - 17);
    }
    platform::Container::layoutScreen(size);
}

void RVCrateList::Reload() {
    _crateCount->setText(counterText(RVCrates::crateCount()));
    _crateSpecialCount->setText(counterText(RVCrates::specialCrateCount()));
    if (_craftMenu) _craftMenu->updateCounts();
}

void RVCrateList::HandleCrateBtn(RVButton* btn) {
    const bool special = btn == _uncrateSpecialBtn.get();
    if ((special ? RVCrates::specialCrateCount() : RVCrates::crateCount()) == 0) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>("You have no crates to open!", std::string("ok"),
                                                            false, RVDlgEffect::None));
        return;
    }
    // The opening the tutorial asks for is never refused for want of bux: what the player spent of its gift
    // (after a restart, before the menu led back here) is made up as the crate is paid for.
    if (!special && RVTutorial::CurrentStep() == RVTutorialStep::Step23 && RVPlayer::bux() < openCost)
        RVPlayer::setBux(openCost);
    if (RVPlayer::bux() < openCost) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>("You do not have enough bux to open this crate.",
                                                            std::string("ok"), false, RVDlgEffect::None));
        return;
    }
    RVPlayer::setBux(RVPlayer::bux() - openCost);
    KWSoundManager::PlaySound("opencrate");

    const std::shared_ptr<RVCrateInfo> entry = special ? RVCrates::getSpecialCrate() : RVCrates::getCrate();
    if (entry) {
        const int level = platform::randomRange(1, std::min(RVPlayer::level(), RVCrateInfo::maxCrateLvl) + 1);
        const std::vector<RVEngineInfo> candidates =
            special ? RVEngineInfo::allSpecialEngines(level) : RVEngineInfo::allEngines(level);
        using S = RVTutorialStep;
        const bool tutorial = !RVTutorial::ItemComplete(S::Step24);
        std::optional<int> engineID;
        if (tutorial)
            engineID = 1;
        else if (!candidates.empty())
            engineID = candidates[size_t(platform::randomRange(0, int(candidates.size())))].engineID;
        // An engine table without an engine for this level leaves the crate unopened; the charge stands.
        if (engineID) {
            RVParts::addParts(*engineID, 1);
            if (!tutorial) RVCrates::addCrate(entry->level, -1);
            const RVEngineInfo found(*engineID, "E");
            auto dlg = std::make_shared<RVDialog>(" \n\n\nYou found a " + found.name.value_or("") + " part!",
                                                  std::string("ok"), false, RVDlgEffect::Splinters);
            auto picture = std::make_shared<RVEngine>(found, false, -1);
            picture->addImg();
            picture->setScale(0.5f);
            picture->setPosition(picture->engineLength / 4, 18);
            dlg->addChild(picture);
            if (_craftMenu) dlg->SignalSelection.add(_craftMenu, &RVCraftMenu::HandleTutorialDlg);
            RVDialogQueue::addDialog(dlg);
            if (tutorial) {
                if (RVTutorial::CurrentStep() == S::Step23) RVTutorial::Complete(S::Step23);
                if (dlg->ButtonWithIndex(0)) RVTutorial::ShowOnDialog(S::Step24, *dlg, 0);
            }
        }
    }
    Reload();
}
