/*
 * Runs the buttons and the crate, bux and coin counters that lie over the game's pages. The
 * constructor makes the nodes, layoutScreen() places them for a screen size, and refresh() brings
 * the counters up to date with the player's totals. showClose() and hideClose() swap the menu and
 * map buttons for the close button. The offer button depends on two things, whether an offer is
 * available and whether the close button is showing, so _offerAvailable remembers the first while
 * the second hides it. Closing and resuming also move the tutorial on to the menu button.
 */
#include "views/RVHudPage.h"

#include <algorithm>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCrates.h"
#include "platform/DateTime.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/scene/Scene.h"
#include "services/KWAdManager.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "views/RVTrainBar.h"
#include "views/RVTrainPage.h"

namespace {

// UTC, so a change of the device's time zone does not move the gift times it is compared with.
int64_t utcTicksNow() { return platform::DateTime::UtcNow().ticks; }

// Only the presence of the key counts, not its value. Without a preference store nobody has opted
// out.
bool progOptOut() {
    auto* prefs = platform::services().prefs;
    return prefs && prefs->hasKey("progOptOut");
}

}  // namespace

RVHudPage::RVHudPage() {
    _offerBtn = std::make_shared<RVButton>("freebux");
    _offerBtn->setVisible(false);
    _offerBtn->SignalRelease.add(this, &RVHudPage::HandleOfferBtn);
    _offerBadge = platform::Sprite::create("note_ad_badge");
    // At the button's top right corner, but never above the top of the button (the screen's edge).
    _offerBadge->setPosition(
        _offerBtn->width() / 2,
        std::min(_offerBtn->height() / 2 - 3, (_offerBtn->height() - _offerBadge->height()) / 2));
    _offerBtn->addChild(_offerBadge);
    addChild(_offerBtn);

    _bottomBar = std::make_shared<platform::NineSliceSprite>("menu_bar", 0, 14, 0, 2, 0, 2);
    addChild(_bottomBar);
    bottomHeight = _bottomBar->height();

    _menuButton = std::make_shared<RVButton>("menu_button");
    _menuButton->SignalRelease.add(this, &RVHudPage::menuButton);
    addChild(_menuButton);

    _mapButton = std::make_shared<RVButton>("map_button");
    _mapButton->SignalRelease.add(this, &RVHudPage::mapButton);
    addChild(_mapButton);

    _closeButton = std::make_shared<RVButton>("menu_close");
    _closeButton->SignalRelease.add(this, &RVHudPage::closeButton);
    _closeButton->setVisible(false);
    addChild(_closeButton);

    const platform::Color ink = platform::Color::bytes(69, 56, 34);
    // Anchored at the left edge, so a longer number grows to the right, away from its icon.
    auto makeLabel = [&](const std::string& text) {
        auto l = platform::Label::create("silkscreen", text);
        l->setAnchorX(0);
        l->setColor(ink);
        addChild(l);
        return l;
    };
    cratesText = KWUtils::NumberWithCommas(RVCrates::totalCrateCount());
    buxText = KWUtils::NumberWithCommas(RVPlayer::bux());
    coinsText = KWUtils::NumberWithCommas(RVPlayer::coins());
    _crateLbl = makeLabel(cratesText);
    _buxLbl = makeLabel(buxText);
    _coinLbl = makeLabel(coinsText);

    coin = addChild(platform::Sprite::create("coin"));
    // The coin stands 2 units left of its number: hung by its right edge there, it never covers a digit.
    coin->setAnchorX(1);
    bux = addChild(platform::Sprite::create("bux"));
    // Likewise the bux note: centred 7 units left of its number, as wide as 14, it would touch the first
    // digit.
    bux->setAnchorX(1);
    crate = addChild(platform::Sprite::create("crate"));
    // Comes last because it moves and measures the nodes made above.
    layoutScreen(shell().screen().size());
}

void RVHudPage::placeOffer(float hw, float hh) {
    // The button's right edge stays one button width and 4 units from the screen's edge. With hw =
    // 240 and w = 40, x is 176 and the left edge 156, so the top row is used if barReach is at
    // most 154.
    const float w = _offerBtn->width(), h = _offerBtn->height();
    const float x = hw - 1.5f * w - 4;
    // On a narrow (4:3) screen the top row has no room beside the train switcher's bar: the button
    // would cover the next-train arrow, so it stands just below the bar instead.
    const bool roomOnTop = x - w / 2 >= RVTrainBar::barReach + 2;
    _offerBtn->setPosition(x, roomOnTop ? hh - h / 2 : hh - RVTrainBar::barHeight - h / 2 - 2);
}

void RVHudPage::layoutScreen(const platform::ScreenSize& size) {
    const float hw = size.halfWidth(), hh = size.halfHeight();
    placeOffer(hw, hh);
    _bottomBar->setWidth(size.width);
    _bottomBar->setY(7 - hh);
    _menuButton->setPosition(hw - _menuButton->width() / 2 - 4, barY() + 19);
    // The menu button's left edge is at hw - its width - 4. Dividing by 1.8 rather than 2 leaves a
    // small gap: a map button 36 wide has its centre 20 units from that edge and its own edge 18
    // from the centre, so 2 units stay free.
    _mapButton->setPosition(hw - _menuButton->width() - _mapButton->width() / 1.8f - 4, barY() + 19);
    // The same corner as the menu button; the two are not shown together.
    _closeButton->setPosition(hw - _closeButton->width() / 2 - 4, barY() + 19);
    auto* scene = platform::Scene::current();
    for (platform::Label* l : {_crateLbl.get(), _buxLbl.get(), _coinLbl.get()}) {
        // A counter bobbing towards the old bar would end off it.
        if (scene) scene->tweens().stop(l, platform::TweenProperty::Y);
        l->setY(barY());
    }
    // The crate counter is the fixed start of the row, 20 units from the left edge;
    // layoutCounters() hangs the other two on it.
    _crateLbl->setX(20 - hw);
    crate->setPosition(_crateLbl->x() - 7, _crateLbl->y());
    layoutCounters();
}

// Each counter starts where the text before it ends, so this must run again whenever a text
// changes. With the crate number at -220 and 30 wide, the bux number starts at -166; if that is 20
// wide, the coin number starts at -130.
void RVHudPage::layoutCounters() {
    _buxLbl->setX(_crateLbl->x() + _crateLbl->textWidth() + 24);
    bux->setPosition(_buxLbl->x() - 2, barY());
    _coinLbl->setX(_buxLbl->x() + _buxLbl->textWidth() + 16);
    coin->setPosition(_coinLbl->x() - 2, barY() - 1);
}

void RVHudPage::refresh() {
    // The old texts are read before they are overwritten, since bob() needs them to tell which
    // counter changed.
    const std::string oldCoins = _coinLbl->text(), oldBux = _buxLbl->text(), oldCrates = _crateLbl->text();
    coinsText = KWUtils::NumberWithCommas(RVPlayer::coins());
    buxText = KWUtils::NumberWithCommas(RVPlayer::bux());
    cratesText = KWUtils::NumberWithCommas(RVCrates::totalCrateCount());
    _coinLbl->setText(coinsText);
    _buxLbl->setText(buxText);
    _crateLbl->setText(cratesText);
    layoutCounters();

    auto* scene = platform::Scene::current();
    auto bob = [&](platform::Label& label, const std::string& before) {
        if (label.text() == before) return;
        // Starts from the bar's line and not from the label's present height, so refreshes in
        // quick succession do not make it drift downwards.
        label.setY(barY() - 2);
        if (scene)
            scene->tweens().to(&label, platform::TweenProperty::Y, barY(), 0.25f);
        else
            label.setY(barY());
    };
    bob(*_coinLbl, oldCoins);
    bob(*_buxLbl, oldBux);
    bob(*_crateLbl, oldCrates);
}

void RVHudPage::showClose() {
    _closeButton->setVisible(true);
    _menuButton->setVisible(false);
    _mapButton->setVisible(false);
    // Hides the button without touching _offerAvailable, so hideClose() can bring it back.
    _offerBtn->setVisible(false);
    KWSoundManager::PauseLoop();
}

void RVHudPage::hideClose(RVButton*) {
    _closeButton->setVisible(false);
    _menuButton->setVisible(true);
    _mapButton->setVisible(true);
    _offerBtn->setVisible(_offerAvailable);
    // The loop paused by showClose() goes on only if a train page is current.
    if (std::dynamic_pointer_cast<RVTrainPage>(shell().currentPage())) KWSoundManager::PlayLoop();
}

bool RVHudPage::isShowingClose() const { return _closeButton->visible(); }

void RVHudPage::closeButton(RVButton* button) {
    using S = RVTutorialStep;
    // Applies only between the two steps: with step 19 done and 21 still open, closing counts as
    // step 20 and the tutorial then points at the menu button. Once 21 is done, closing changes
    // nothing here. Steps 29 to 31 work the same way.
    if (RVTutorial::ItemComplete(S::Step19) && !RVTutorial::ItemComplete(S::Step21)) {
        RVTutorial::Complete(S::Step20);
        RVTutorial::Show(
            std::make_shared<RVTutorialItem>(S::Step21, RVTutorialItem::on(_menuButton->sprite())));
    }
    if (RVTutorial::ItemComplete(S::Step29) && !RVTutorial::ItemComplete(S::Step31)) {
        RVTutorial::Complete(S::Step30);
        RVTutorial::Show(
            std::make_shared<RVTutorialItem>(S::Step31, RVTutorialItem::on(_menuButton->sprite())));
    }
    // The bar is not switched back here; hideClose() does that.
    SignalClose.raise(button);
}

void RVHudPage::resumeTutorial() {
    using S = RVTutorialStep;
    // A tutorial item already up, or an open close button, means the run is still going on.
    if (RVTutorial::_currentTutorial || isShowingClose()) return;
    // A run through the menu (crafting the engine, placing the new railroad) lives in menus and dialogs
    // that a restart does not bring back: until its end is stored, it starts again at the menu button.
    if (RVTutorial::ItemComplete(S::Step19) && !RVTutorial::ItemComplete(S::Step29)) {
        // The range is wider than in closeButton(): a player who stopped after step 25 has 21
        // stored and would get nothing there, but here is led to the menu button again until 29 is
        // stored. The second run is open until 36.
        RVTutorial::Complete(S::Step20);
        RVTutorial::Show(
            std::make_shared<RVTutorialItem>(S::Step21, RVTutorialItem::on(_menuButton->sprite())));
    } else if (RVTutorial::ItemComplete(S::Step29) && !RVTutorial::ItemComplete(S::Step36)) {
        RVTutorial::Complete(S::Step30);
        RVTutorial::Show(
            std::make_shared<RVTutorialItem>(S::Step31, RVTutorialItem::on(_menuButton->sprite())));
    }
}

void RVHudPage::menuButton(RVButton*) { shell().open(RVScreenId::MainMenu); }

void RVHudPage::mapButton(RVButton*) {
    shell().showMap();
    showClose();
}

void RVHudPage::TrySpawnVideo() {
    // Each call flips the badge between normal size and 1.25, so the caller's interval sets the
    // pace of the pulse.
    if (_offerBtn->visible()) _offerBadge->setScale(_offerBadge->scale() == 1.0f ? 1.25f : 1.0f);
    RefreshOffer();
}

void RVHudPage::RefreshOffer() {
    // A due gift is enough by itself. Otherwise ads must be enabled, and either fewer than four
    // rewards have been reached in the cycle or the time for the next cycle has passed.
    bool candidate = utcTicksNow() > RVPlayer::nextFreeBuxTime;
    if (!candidate && !KWAdManager::adsDisabled())
        candidate = RVPlayer::curProgRewIndex < 4 || utcTicksNow() > RVPlayer::nextProgCycleTime;

    // A running tutorial hides the offer even if one is due.
    if (!candidate || RVTutorial::tutorialShowing) {
        ToggleOffer(false);
        return;
    }
    ToggleOffer(true);
    // A VIP who collects free bux without the reward screen sees the button only while the gift is due.
    if (utcTicksNow() < RVPlayer::nextFreeBuxTime && RVPlayer::isVip && progOptOut()) ToggleOffer(false);
}

void RVHudPage::ToggleOffer(bool show) {
    _offerAvailable = show;
    // The close button has priority, but the wish to show is stored either way.
    _offerBtn->setVisible(show && !_closeButton->visible());
}

void RVHudPage::HandleOfferBtn(RVButton*) {
    if (RVPlayer::isVip && progOptOut()) {
        // One question at a time: while the last dialog lives and is not dismissed, another tap
        // does nothing. The weak pointer does not keep a finished dialog alive.
        if (auto asked = _freeBuxDlg.lock(); asked && !asked->_dismissed) return;
        if (utcTicksNow() < RVPlayer::nextFreeBuxTime) return;
        const int32_t amount = RVPlayer::freeBuxAmt;
        // Ticks become whole seconds for the text; a fraction is dropped.
        const auto wait = int32_t(RVPlayer::ticksBetweenFreeBux() / platform::DateTime::TicksPerSecond);
        auto dlg = std::make_shared<RVDialog>("Here are " + std::to_string(amount) +
                                                  " free bux! Available again in " +
                                                  KWUtils::secondsToString(wait) + "!",
                                              std::string("vid offers,collect"), false, RVDlgEffect::None);
        dlg->SignalSelection.add(this, &RVHudPage::HandleFreeBuxDialog);
        _freeBuxDlg = dlg;
        RVDialogQueue::addDialog(dlg);
        return;
    }
    shell().open(RVScreenId::ProgGifts);
}

void RVHudPage::HandleFreeBuxDialog(RVDialog* dlg) {
    // Index 1 collects. Any other choice, and a null dialog, goes on to the reward screen.
    if (dlg && dlg->buttonIdx == 1) {
        // Several taps can queue several of these: only a gift that is due pays.
        if (!RVPlayer::collectFreeBux(utcTicksNow())) return;
        KWSoundManager::PlaySound("bux");
        RefreshOffer();
        return;
    }
    // Without the key the player is no longer opted out, so the next tap on the offer opens the
    // reward screen directly.
    if (auto* prefs = platform::services().prefs) prefs->deleteKey("progOptOut");
    shell().open(RVScreenId::ProgGifts);
}
