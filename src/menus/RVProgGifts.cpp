/*
 * Runs a screen with two kinds of reward: a free gift on a timer and a ladder of tiers, each
 * claimed by watching a video. Progress lives in RVPlayer as the cycle number, the next tier's
 * index and two deadlines in ticks, while the rewards come from a shared table that is filled on
 * first use. A claim goes from the button through the ad manager's callback to GrantClaimableTier,
 * which pays the reward and moves the index on. Countdown texts are refreshed each frame, but
 * buttons and rewards only after a change. The reward can still be paid after the screen is gone,
 * so the granting code uses no member of an instance.
 */
#include "menus/RVProgGifts.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCrates.h"
#include "core/model/RVTrainInfo.h"
#include "menus/RVOptionsMenu.h"
#include "platform/DateTime.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "services/KWAdManager.h"
#include "ui/KWSoundManager.h"
#include "ui/RVBackdrop.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVMenuContainer.h"

namespace {

using Kind = RVProgGifts::ProgRewType;

constexpr float kPanelWidth = 160;
constexpr float kPanelHeight = 26;
const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Every deadline here is in UTC ticks, so a change of time zone does not move it.
int64_t now() { return platform::DateTime::UtcNow().ticks; }

// Whole seconds of a tick span, as the duration text takes them.
int32_t wholeSeconds(int64_t ticks) {
    // The division drops the fraction, so a wait of less than a second shows as 0. Clamping before
    // the cast keeps a very distant deadline from wrapping round to a wrong or negative time.
    const int64_t s = ticks / platform::DateTime::TicksPerSecond;
    return int32_t(
        std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::shared_ptr<platform::NineSliceSprite> panel(float w, float h) {
    auto bg = std::make_shared<platform::NineSliceSprite>("KW_dialog_sliced", w, h, 0, 6, 0, 5);
    bg->setColor({0, 0, 0, 1});
    return bg;
}

// Grants at once, then tells: the goods are the player's from the moment the claim is counted, so a game
// closed with the notice still open keeps them.
void grantAndTell(const std::string& msg, const std::function<void()>& grant) {
    grant();
    RVDialogQueue::addDialog(
        std::make_shared<RVDialog>(msg, std::string("continue"), false, RVDlgEffect::None));
}

}  // namespace

RVProgGifts::RVProgGifts() {
    // A new cycle starts only when the time is up and at least one tier was claimed. A player who
    // claimed none stays on the same row however long they are away, and one who stopped after two
    // tiers starts the next row at tier 0.
    if (now() >= RVPlayer::nextProgCycleTime && RVPlayer::curProgRewIndex != 0) {
        RVPlayer::curProgCycle += 1;
        RVPlayer::curProgRewIndex = 0;
    }

    const bool vip = RVPlayer::isVip;

    addChild(RVBackdrop::create(0.75f));

    auto gift = addChild(std::make_shared<platform::Container>());
    gift->setPosition(-82.5f, 16);
    gift->addChild(panel(60, 120));
    freeGiftBtn = gift->addChild(std::make_shared<RVButton>("station_focus_jobs_button"));
    freeGiftBtn->setPosition(0, -44);
    // The text starts empty because RefreshLbls writes either "claim" or the remaining time, but
    // the label itself must exist by then.
    freeGiftBtn->AddLabel("silkscreen", "", kWhite);
    freeGiftBtn->SignalRelease.add(this, &RVProgGifts::HandleFreeGiftBtn);
    auto picture = gift->addChild(platform::Sprite::create(vip ? "bux" : "coin"));
    picture->setPosition(0, 14);
    picture->setScale(2);
    auto amount = gift->addChild(std::make_shared<RVLabel>(std::to_string(vip ? freeBuxAmt : freeCoinAmt)));
    amount->setAnchorY(1);
    auto title = gift->addChild(std::make_shared<RVLabel>(vip ? "FREE BUX" : "FREE COINS"));
    title->setY(48);

    for (int t = 0; t < tierCount; ++t) {
        // The tiers run downwards at y = 62, 32, 2 and -28. The step of 30 against a panel height
        // of 26 leaves a gap of 4, so the two numbers have to change together.
        const float px = 33.5f, py = 62 - 30 * float(t);
        progBGs[t] = addChild(panel(kPanelWidth, kPanelHeight));
        progBGs[t]->setPosition(px, py);
        rewConts[t] = addChild(std::make_shared<platform::Container>());
        rewConts[t]->setPosition(px, py);

        // This caption is never switched on or off. It shares its place with the claim button,
        // which RefreshButtons hides once the tier is claimed.
        auto claimed = addChild(platform::Label::create("silkscreen", "claimed"));
        claimed->setPosition(px + kPanelWidth / 2 - 27, py);
        claimed->setAlpha(0.5f);

        auto btn = addChild(std::make_shared<RVButton>("station_focus_traininfo_button"));
        // With the anchor at its right edge, the button ends 3 short of the panel's edge, at 33.5
        // + 80 - 3 = 110.5. Its own x = 0 is therefore that right edge, which is why the "(video)"
        // text is moved left by half the width.
        btn->setAnchorX(1);
        btn->setPosition(px + kPanelWidth / 2 - 3, py);
        btn->AddLabel("silkscreen", "claim", kWhite);
        btn->label()->setY(btn->label()->y() + 3);
        auto video = btn->addChild(platform::Label::create("silkscreen", "(video)"));
        video->setScale(0.75f);
        video->setAlpha(0.75f);
        video->setPosition(-btn->width() / 2, -4);
        // All tiers share one handler, which does not look at the button it gets: RefreshButtons
        // enables only the tier at curProgRewIndex.
        btn->SignalRelease.add(this, &RVProgGifts::HandleProgBtn);
        progBtns[t] = btn;
    }

    timeLbl = addChild(std::make_shared<RVLabel>(""));
    // Placed relative to the lowest panel: -28 - 13 - 8 puts the countdown at y = -49, and the
    // opt-out line goes 11 below it.
    timeLbl->setPosition(progBGs[3]->x(), progBGs[3]->y() - kPanelHeight / 2 - 8);
    vipOptOutLbl =
        addChild(std::make_shared<RVLabel>("tap here to skip this screen when collecting free bux"));
    vipOptOutLbl->setAnchorY(1);
    vipOptOutLbl->setPosition(0, timeLbl->y() - 11);
    vipOptOutLbl->setColor({1, 235.f / 255.f, 4.f / 255.f, 1});
    // Hiding the line also turns off its tap, since HandleSingleTouchEnded checks visibility
    // first.
    vipOptOutLbl->setVisible(vip);

    // Has to come after everything above: it writes to the gift button, the countdown and the
    // button and container of each tier.
    RefreshButtons();
}

// The frame subscription lasts as long as the screen is on stage; onRemovedFromStage undoes it.
// Without a current scene the countdowns do not tick, but the screen still opens.
void RVProgGifts::onAddedToStage() {
    if (auto* scene = platform::Scene::current())
        scene->SignalEnterFrame.add(this, &RVProgGifts::HandleUpdate);
    RVMenu::onAddedToStage();
}

void RVProgGifts::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current())
        scene->SignalEnterFrame.remove(this, &RVProgGifts::HandleUpdate);
    RVMenu::onRemovedFromStage();
}

void RVProgGifts::HandleUpdate() { RefreshLbls(); }

// Runs every frame, so the gift button unlocks by itself when its time comes, without the screen
// being reopened.
void RVProgGifts::RefreshLbls() {
    const int64_t t = now();
    if (t < RVPlayer::nextFreeBuxTime) {
        freeGiftBtn->enabled = false;
        freeGiftBtn->label()->setText(KWUtils::secondsToString(wholeSeconds(RVPlayer::nextFreeBuxTime - t)));
        freeGiftBtn->sprite()->setElement("station_focus_traininfo_button");
    } else {
        freeGiftBtn->enabled = true;
        freeGiftBtn->label()->setText("claim");
        freeGiftBtn->sprite()->setElement("station_focus_jobs_button");
    }
    // Once the deadline has passed there is nothing to count down to, and the line stays blank
    // until a first-tier claim sets a new one.
    if (t > RVPlayer::nextProgCycleTime)
        timeLbl->setText("");
    else
        timeLbl->setText("resets in " +
                         KWUtils::secondsToString(wholeSeconds(RVPlayer::nextProgCycleTime - t)));
}

// Shows the ladder for the current index. With an index of 2, tiers 0 and 1 are dimmed and lose
// their buttons, tier 2 can be claimed and tier 3 is grey. After the last claim the index equals
// tierCount and no button is left.
void RVProgGifts::RefreshButtons() {
    RefreshLbls();
    const int64_t i = RVPlayer::curProgRewIndex;
    for (int t = 0; t < tierCount; ++t) {
        RVButton& btn = *progBtns[t];
        rewConts[t]->setAlpha(t < i ? 0.5f : 1);
        if (t < i) {
            btn.setVisible(false);
            btn.enabled = false;
        } else if (t == i) {
            btn.setVisible(true);
            btn.enabled = true;
            btn.sprite()->setElement("station_focus_jobs_button");
            btn.sprite()->setColor(kWhite);
        } else {
            btn.setVisible(true);
            btn.enabled = false;
            btn.sprite()->setElement("station_focus_traininfo_button");
            btn.sprite()->setColor(kGrey);
        }
        fillTier(t);
    }
}

void RVProgGifts::fillTier(int tier) {
    LoadRewards();
    const ProgReward reward = RewardForCycleTier(int32_t(RVPlayer::curProgCycle), tier);
    platform::Container& cont = *rewConts[tier];
    // The tier is drawn anew at each refresh, so the old picture and text must go first or they
    // would pile up.
    cont.removeAllChildren();

    const int amount = int(reward.amount);
    const char* image = "bux";
    float picScale = 2, picY = 0, textScale = 1, textOffset = 0;
    std::string text;
    switch (reward.kind) {
        case Kind::Bux:
            text = std::to_string(amount);
            break;
        case Kind::Coins:
            image = "coin";
            text = KWUtils::NumberWithCommas(amount);
            break;
        case Kind::Crate:
            image = "jobcar_crate";
            picScale = 0.5f;
            picY = 3;
            // The spaces after the plus sign leave a gap for the bux picture that is added further
            // down; changing this text or its offset means moving that picture too.
            text = amount == 2 ? "2 crates\n+     20" : "1 crate";
            textOffset = amount == 2 ? 6 : 4;
            break;
        case Kind::SpecialCrate:
            image = "event_crate";
            picScale = 0.5f;
            picY = 3;
            text = "special\ncrate";
            textOffset = 6;
            break;
        case Kind::JobValueBoost:
            image = "coin";
            picScale = 1;
            text = "Max job\nvalues for 1h";
            textScale = 0.75f;
            break;
        case Kind::Refuel:
            image = "fullfuel";
            picScale = 0.5f;
            text = "Refuel\nall trains";
            textScale = 0.75f;
            break;
    }

    auto picture = cont.addChild(platform::Sprite::create(image));
    picture->setScale(picScale);
    picture->setPosition(-kPanelWidth / 3, picY);
    auto label = cont.addChild(platform::Label::create("silkscreen", text));
    label->setScale(textScale);
    // -160 / 8 puts the text at -20 plus its offset, so the two-crate text with an offset of 6
    // sits at x = -14 and its bux picture at -16.
    label->setPosition(-kPanelWidth / 8 + textOffset, 0);
    if (tier == 3) label->setColor({0, 1, 0, 1});

    if (reward.kind == Kind::Crate && amount == 2) {
        auto bux = cont.addChild(platform::Sprite::create("bux"));
        bux->setPosition(label->x() - 2, label->y() - 4);
    }
    if (reward.kind == Kind::JobValueBoost) {
        // Three more coins, each 3 further left, join the first to form a row of four. They take
        // its anchor so that they line up.
        for (float dx : {3.f, 6.f, 9.f}) {
            auto coin = cont.addChild(platform::Sprite::create("coin"));
            coin->setAnchor(picture->anchorX(), picture->anchorY());
            coin->setPosition(picture->x() - dx, picture->y());
        }
    }
}

// ---- the free gift

void RVProgGifts::HandleFreeGiftBtn(RVButton*) {
    const int64_t t = now();
    // Checks the time itself and does not rely on the button being disabled, whose state is only
    // as fresh as the last refresh.
    if (t < RVPlayer::nextFreeBuxTime) return;
    // The wait is counted from this claim and not from the old deadline, so days away do not add
    // up to several gifts. It is set before the grant, so a repeated tap stops at the check above.
    RVPlayer::nextFreeBuxTime = t + TICKS_BETWEEN_FREEBUX();
    const std::string wait = KWUtils::secondsToString(wholeSeconds(TICKS_BETWEEN_FREEBUX()));
    if (RVPlayer::isVip) {
        // The lambda below uses amount without capturing it, which compiles only because it is a
        // const integer with a compile-time value. If freeBuxAmt became a runtime value, amount
        // would have to be captured.
        const auto amount = int32_t(freeBuxAmt);
        grantAndTell("\n\nHere are " + std::to_string(amount) + " free bux! Available again in " + wait + "!",
                     [] {
                         KWSoundManager::PlaySound("bux");
                         RVPlayer::setBux(RVPlayer::bux() + amount);
                     });
    } else {
        const auto amount = int32_t(freeCoinAmt);
        grantAndTell(
            "\n\nHere are " + std::to_string(amount) + " free coins! Available again in " + wait + "!", [] {
                KWSoundManager::PlaySound("coins");
                RVPlayer::setCoins(RVPlayer::coins() + amount);
            });
    }
    RefreshButtons();
}

// ---- the ladder

void RVProgGifts::HandleProgBtn(RVButton*) {
    // A tap while the video plays asks for nothing more.
    if (KWAdManager::playing()) return;
    // This comes before the availability check, so a player who has switched videos off is offered
    // the switch and not told that loading failed.
    if (KWAdManager::adsDisabled()) {
        auto dlg =
            std::make_shared<RVDialog>("You have video offers disabled. Would you like to enable them?",
                                       std::string("no,yes"), false, RVDlgEffect::None);
        dlg->SignalSelection.add(this, &RVProgGifts::HandleAdsDisabledDlg);
        RVDialogQueue::addDialog(dlg);
        return;
    }
    if (!KWAdManager::_videoAdAvail) {
        RVDialogQueue::Dlg("Unable to load video offer. Please try again later!");
        return;
    }
    // The reward may come after this screen has closed: the callback keeps the screen for it.
    std::shared_ptr<RVMenu> keep;
    for (const auto& m : RVMenuContainer::menus())
        if (m.get() == this) keep = m;
    // keep stays empty if the container does not list this menu, and then the token tells whether
    // self may still be used. If it has expired, the static GrantClaimableTier pays the reward
    // without touching the screen, whose buttons no longer need a refresh.
    std::weak_ptr<void> life = lifeToken();
    KWAdManager::PlayAd(
        [keep, life, self = this] {
            if (keep || !life.expired())
                self->GiveProgReward();
            else
                GrantClaimableTier();
        },
        "Progressive");
}

// Where ads are already on offer, "yes" simply lifts the switch; otherwise the age and ads
// agreement has to be answered first. No video starts from here, so the player taps claim again.
void RVProgGifts::HandleAdsDisabledDlg(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1) return;
    if (KWAdManager::adsOffered())
        KWAdManager::setAdsDisabled(false);
    else
        RVOptionsMenu::CheckAgePrompt();
}

// The refresh follows the grant because it reads the index that the grant has just moved on.
void RVProgGifts::GiveProgReward() {
    LoadRewards();
    GrantClaimableTier();
    RefreshButtons();
}

// Pays the tier at curProgRewIndex as it is when the video ends, whichever button was tapped. It
// does not fill the table itself and returns without a reward if it is empty, so LoadRewards must
// have run; building the screen does that.
void RVProgGifts::GrantClaimableTier() {
    // A second confirmation for a ladder already climbed has no tier to grant.
    if (RVPlayer::curProgRewIndex < 0 || RVPlayer::curProgRewIndex >= tierCount || RewCycle.empty()) return;
    const ProgReward reward = rewardAt(RVPlayer::curProgCycle, RVPlayer::curProgRewIndex);
    // The first claim starts the clock for the whole cycle, and later ones leave it alone.
    // Claiming tier 3 just before the deadline therefore does not delay the next cycle.
    if (RVPlayer::curProgRewIndex == 0) RVPlayer::nextProgCycleTime = now() + CYCLE_DURATION;

    const int amount = int(reward.amount);
    const std::string thanks = " Thanks for your support!";
    switch (reward.kind) {
        case Kind::Bux:
            // amount is known only at run time here, so the lambda has to capture it, unlike those
            // of the free gift.
            grantAndTell("\n\nHere are " + std::to_string(amount) + " free bux!" + thanks, [amount] {
                KWSoundManager::PlaySound("bux");
                RVPlayer::setBux(RVPlayer::bux() + amount);
            });
            break;
        case Kind::Coins:
            grantAndTell("\n\nHere are " + KWUtils::NumberWithCommas(amount) + " free coins!" + thanks,
                         [amount] {
                             KWSoundManager::PlaySound("coins");
                             RVPlayer::setCoins(RVPlayer::coins() + amount);
                         });
            break;
        case Kind::Crate:
            grantAndTell("\n\n" + KWUtils::NumberWithCommas(amount) + " " +
                             (amount > 1 ? "crates and 20 bux have" : "crate has") +
                             " been added to your inventory!" + thanks,
                         [amount] {
                             KWSoundManager::PlaySound("confetti");
                             RVCrates::addCrate(1, amount);
                             RVPlayer::setBux(RVPlayer::bux() + 20);
                         });
            break;
        case Kind::SpecialCrate:
            grantAndTell("\n\n" + KWUtils::NumberWithCommas(amount) + " " +
                             (amount > 1 ? "special crates have" : "special crate has") +
                             " been added to your inventory!" + thanks,
                         [amount] {
                             KWSoundManager::PlaySound("confetti");
                             RVCrates::addCrate(-1, amount);
                         });
            break;
        case Kind::JobValueBoost:
            grantAndTell("\n\nAll new jobs will have max value for the next 1h!" + thanks, [] {
                KWSoundManager::PlaySound("confetti");
                // The end is set from the present moment and not added to a boost still running,
                // so a second one restarts the period instead of extending it. The table's amount
                // of 1 plays no part.
                RVPlayer::jobBoostEnd = now() + jobBoostDuration;
            });
            break;
        case Kind::Refuel:
            grantAndTell("\n\nAll your trains have been refueled!" + thanks, [] {
                KWSoundManager::PlaySound("confetti");
                for (const auto& train : RVPlayer::trains())
                    if (train) train->fuel = train->engineInfo.fuelCapacity();
            });
            break;
    }
    // Moves on only after the reward has been read and paid; any earlier and the switch above
    // would use the next tier's reward.
    RVPlayer::curProgRewIndex += 1;
}

// ---- the table

RVProgGifts::ProgReward RVProgGifts::rewardAt(int64_t cycle, int64_t tier) {
    // Cycles repeat after cycleRows rows. Adding cycleRows before the second remainder handles
    // negatives, as % in C++ keeps the sign: cycle -1 gives -1, then cycleRows - 1, the last row.
    // The tier is clamped, so any input finds an entry once the table is filled; on an empty table
    // at() throws.
    const int32_t c = int32_t(cycle), t = int32_t(tier);
    const int row = ((c % cycleRows) + cycleRows) % cycleRows;
    return RewCycle.at(size_t(row)).at(size_t(std::clamp(t, 0, tierCount - 1)));
}

// Fills the table before reading it, so it can be called at any time; rewardAt alone relies on the
// caller for that.
RVProgGifts::ProgReward RVProgGifts::RewardForCycleTier(int32_t cycle, int32_t tier) {
    LoadRewards();
    return rewardAt(cycle, tier);
}

// Fills the shared table once; later calls return at the first line, so callers may repeat it
// freely.
void RVProgGifts::LoadRewards() {
    if (!RewCycle.empty()) return;
    using R = ProgReward;
    // The top tier, row by row.
    static const R top[cycleRows] = {
        {Kind::Bux, 25},         {Kind::SpecialCrate, 1},  {Kind::Crate, 2},  {Kind::SpecialCrate, 1},
        {Kind::Refuel, 1},       {Kind::SpecialCrate, 1},  {Kind::Crate, 2},  {Kind::Bux, 20},
        {Kind::SpecialCrate, 1}, {Kind::Bux, 25},

        {Kind::SpecialCrate, 1}, {Kind::Crate, 2},         {Kind::Bux, 15},   {Kind::JobValueBoost, 1},
        {Kind::Crate, 2},        {Kind::Refuel, 1},        {Kind::Crate, 2},  {Kind::Bux, 15},
        {Kind::Coins, -1},       {Kind::JobValueBoost, 1},

        {Kind::Bux, 20},         {Kind::Crate, 2},         {Kind::Coins, -1}, {Kind::JobValueBoost, 1},
        {Kind::Crate, 2},        {Kind::Bux, 15},          {Kind::Coins, -1}, {Kind::Bux, 20},
        {Kind::Refuel, 1},       {Kind::Bux, 15},

        {Kind::Crate, 2},        {Kind::Bux, 20},          {Kind::Crate, 2},  {Kind::Bux, 15},
        {Kind::Bux, 50},         {Kind::JobValueBoost, 1}, {Kind::Crate, 2},  {Kind::SpecialCrate, 1},
        {Kind::Bux, 25},         {Kind::Crate, 2},

        {Kind::Coins, -1},       {Kind::Bux, 15},          {Kind::Crate, 2},  {Kind::JobValueBoost, 1},
        {Kind::Coins, -1},       {Kind::Bux, 50},          {Kind::Bux, 15},   {Kind::Crate, 2},
        {Kind::Refuel, 1},       {Kind::Bux, 20},

        {Kind::Coins, -1},       {Kind::SpecialCrate, 1},  {Kind::Crate, 2},  {Kind::Bux, 15},
        {Kind::Coins, -1},       {Kind::JobValueBoost, 1}, {Kind::Coins, -1}, {Kind::Crate, 2},
        {Kind::Bux, 20},         {Kind::JobValueBoost, 1},
    };
    RewCycle.resize(cycleRows);
    // The three lower tiers alternate between two patterns, and only the top one has its own entry
    // per row. Row 0 is small bux, medium coins, one crate and then 25 bux; row 1 is small coins,
    // medium bux, large coins and then a special crate. Row 18 holds -1 in the top table and so
    // pays xlCoinRew.
    for (int r = 0; r < cycleRows; ++r) {
        auto& row = RewCycle[size_t(r)];
        if (r % 2 == 0) {
            row[0] = {Kind::Bux, smallBuxRew};
            row[1] = {Kind::Coins, medCoinRew};
            row[2] = {Kind::Crate, 1};
        } else {
            row[0] = {Kind::Coins, smallCoinRew};
            row[1] = {Kind::Bux, medBuxRew};
            row[2] = {Kind::Coins, largeCoinRew};
        }
        // -1 marks the largest coin reward, whose amount is this screen's.
        row[3] = top[r].amount < 0 ? R{Kind::Coins, xlCoinRew} : top[r];
    }
}

// ---- the VIP opt-out line

void RVProgGifts::HandleSingleTouchEnded(const platform::Touch& touch) {
    if (!vipOptOutLbl || !vipOptOutLbl->visible()) return;
    // The touch arrives in global coordinates and the text's rectangle is in the label's own, so
    // the position is converted before the test.
    if (!vipOptOutLbl->textRect().contains(vipOptOutLbl->globalToLocal(touch.position))) return;
    if (auto* prefs = platform::services().prefs) prefs->setInt(OptOutKey, 1);
    RVDialogQueue::Dlg("Your free bux will be collected without showing this screen from now on.");
}
