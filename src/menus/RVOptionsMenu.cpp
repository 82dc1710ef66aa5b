/*
 * Runs the options screen: switches for music, sounds and video offers, privacy links, cloud sync
 * and deleting the game. The constructor creates the controls and layoutScreen places them; each
 * tap then enters a handler that changes a setting or queues a dialog, whose answer leads to the
 * next handler. Cloud sync is the longest such chain: offer, age question, entry of an email or
 * code, a request to KWSync and its reply. Replies can arrive after the screen is gone, so
 * callbacks hold a life token and test it before touching members. The first-run agreement at the
 * end needs no open screen.
 */
#include "menus/RVOptionsMenu.h"

#include <cctype>
#include <memory>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/StringExtension.h"
#include "menus/RVMainMenu.h"
#include "menus/RVMenuFrame.h"
#include "menus/RVSliceButton.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/scene/Scene.h"
#include "services/KWAdManager.h"
#include "services/KWSync.h"
#include "ui/AppUtil.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVShell.h"
#include "views/RVHudPage.h"

namespace {

const platform::Color kWhite{1, 1, 1, 1};
constexpr const char* kOnElement = "station_focus_jobs_button";
constexpr const char* kOffElement = "station_focus_traininfo_button";
// How long a sent email counts as recent. With ticks of 100 ns this is 24 hours, the lifetime that
// the activation error text gives for a code.
constexpr int64_t kMailValidTicks = 864'000'000'000LL;

// Can be null, so callers test it before reading or writing.
platform::Preferences* prefs() { return platform::services().prefs; }

std::shared_ptr<RVDialog> dialog(const std::string& msg, const std::string& buttons,
                                 RVDlgEffect effect = RVDlgEffect::None) {
    return std::make_shared<RVDialog>(msg, buttons, false, effect);
}

// Cuts white space from both ends; text of nothing but spaces gives an empty string. The cast
// matters because isspace is undefined for negative char values.
std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::shared_ptr<platform::Label> text(platform::Container& parent, const std::string& s) {
    return parent.addChild(platform::Label::create("silkscreen", s));
}

// Above the control's top left corner.
template <class Control>
void placeCaption(platform::Label& caption, const Control& control) {
    // Takes the control's x and y as its centre. A control at (-60, 125) that is 40 wide and 14
    // high gets its caption at (-83, 136). The control has to be placed first.
    caption.setPosition(control.x() - control.width() / 2 - 3, control.y() + control.height() / 2 + 4);
}

// Uses nothing of the options screen itself, so dialog handlers can call it after that screen has
// gone.
void closeEverything() {
    if (RVMenuContainer::instance) RVMenuContainer::instance->dismissAllMenus();
    shell().hideClose();
}

}  // namespace

// Put together on each call, since makerWebsite is a setting that can change at run time.
std::string RVOptionsMenu::makerPrivacyPage() {
    return RVMainMenu::makerWebsite + "/RailvanePrivacyPolicy.html";
}

std::string RVOptionsMenu::AD_AGREEMENT() {
    return "By using this app you agree you are " + KWUtils::consentAgeForCountry() +
           " or older and agree to the privacy policy linked on this app's product page.";
}

// Tells whether an activation email went out within kMailValidTicks, from the time
// HandleRegisterResponse saved as a decimal string. No preferences, no saved time or text that
// isn't a number all count as no recent email, which leads the player back to the offer.
bool RVOptionsMenu::recentEmail() {
    auto* p = prefs();
    if (!p || !p->hasKey(_actEmailPrefKey)) return false;
    const auto sent = StringExtension::StrictInt64(p->getString(_actEmailPrefKey));
    if (!sent) return false;
    return platform::DateTime::UtcNow().ticks - *sent < kMailValidTicks;
}

// Follows the order of checks in HandleSyncBtn, so the caption matches what a tap will do:
// registration wins over a recent email.
std::string RVOptionsMenu::syncLabel() {
    if (RVPlayer::playerRegistered) return "Cloud services Enabled";
    return recentEmail() ? "Tap to enter code" : "Turn on cloud services";
}

RVOptionsMenu::RVOptionsMenu() {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
    RVMenuFrame::addTitle(*this, "options");

    _version = text(*this, "ver " + AppUtil::VersionString());
    _version->setAnchor(0, 0);
    // The braces give red, green, blue and alpha: a mid grey.
    _version->setColor({0.5f, 0.5f, 0.5f, 1});

    // A caption stands above its control's top left corner.
    auto caption = [this](const std::string& title) {
        auto lbl = text(*this, title);
        lbl->setAnchorX(0);
        return lbl;
    };
    // The handler has to be a member taking RVButton*. The button and its caption are remembered
    // as a pair so that layoutScreen can move the caption along; the pair holds a plain pointer,
    // valid as long as the button stays a child of this menu.
    auto makeSwitch = [&](const std::string& title, bool on, void (RVOptionsMenu::*handler)(RVButton*)) {
        auto btn = addChild(std::make_shared<RVButton>(on ? kOnElement : kOffElement));
        setSwitch(*btn, on);
        btn->SignalRelease.add(this, handler);
        _switchCaptions.emplace_back(btn.get(), caption(title));
        return btn;
    };
    // The stored settings say muted or disabled while the switch shows on, hence the negation here
    // and in the handlers.
    _musicBtn = makeSwitch("Music:", !KWSoundManager::isMusicMuted(), &RVOptionsMenu::HandleMusicBtn);
    _adBtn = makeSwitch("Video Offers:", !KWAdManager::adsDisabled(), &RVOptionsMenu::HandleAdBtn);
    _sfxBtn = makeSwitch("Sounds:", !KWSoundManager::isSFXMuted(), &RVOptionsMenu::HandleSfxBtn);

    // Takes its height from the sounds switch, which therefore has to be created first.
    _syncBtn =
        addChild(std::make_shared<RVSliceButton>(kOnElement, 125, _sfxBtn->sprite()->height(), 0, 4, 0, 4));
    _syncBtn->upColor = _upColor;
    _syncBtn->downColor = _downColor;
    _syncBtn->sprite()->setColor(_upColor);
    _syncBtn->clickSound = "menuClick";
    _syncBtn->SetLabel("silkscreen", syncLabel(), kWhite);
    _syncBtn->SignalRelease.add(this, &RVOptionsMenu::HandleSyncBtn);
    // A missing player ID leaves just the heading. The text is set once here and isn't refreshed
    // while the screen is open.
    _syncCaption = caption("Cloud Services: " + RVPlayer::playerID().value_or(""));

    _deleteBtn = addChild(std::make_shared<RVButton>(kOffElement));
    _deleteBtn->AddLabel("silkscreen", "delete", kWhite);
    _deleteBtn->label()->setX(_deleteBtn->label()->x() - 2);
    _deleteBtn->SignalRelease.add(this, &RVOptionsMenu::HandleDeleteBtn);

    // Without a gift code the label stays null, which layoutScreen checks for.
    if (const auto& gift = RVPlayer::giftID()) {
        _giftLbl = text(*this, "Gift Code: " + *gift);
        _giftLbl->setAnchorY(0);
    }

    auto link = [&](const std::string& title, void (RVOptionsMenu::*handler)(RVButton*)) {
        auto btn = addChild(std::make_shared<RVButton>(kOffElement));
        btn->AddLabel("silkscreen", title, kWhite);
        // Only the text of a link is visible. The sprite behind it is made as wide as that text,
        // so the label has to be added before its width is read.
        btn->sprite()->setAlpha(0);
        btn->sprite()->setWidth(btn->label()->width());
        btn->setAnchorX(0);
        btn->setScale(0.6f);
        btn->SignalRelease.add(this, handler);
        return btn;
    };
    _makerPrivacyBtn = link("Kestrelworks Data Policy", &RVOptionsMenu::HandleMakerPrivacy);
    _enginePrivacyBtn = link("Engine Data Privacy", &RVOptionsMenu::HandleEnginePrivacy);
    // Has to follow the creation of every control, because layoutScreen dereferences them all
    // except the gift label.
    layoutScreen(shell().screen().size());

    if (auto* device = platform::services().device) {
        std::weak_ptr<void> life = lifeToken();
        // The answer may come at any later time, so the token is checked before the address is
        // stored; until then HandleEnginePrivacy does nothing.
        device->fetchPrivacyUrl([life, this](const std::string& url) {
            if (!life.expired()) _privacyURL = url;
        });
    }
}

// Order counts here: the sync button hangs from the sounds switch, the delete button from the sync
// button, the captions from their controls and the links from the version label. On a 480 by 320
// screen, music is at (-60, 125), offers at (60, 125), sounds at (-60, 95), sync at (0, 65),
// delete at (0, 40) and the version at (-238, -146).
void RVOptionsMenu::layoutScreen(const platform::ScreenSize& size) {
    const float hw = size.halfWidth(), hh = size.halfHeight();
    _version->setPosition(2 - hw, 14 - hh);
    if (_giftLbl) _giftLbl->setPosition(0, 14 - hh);
    _musicBtn->setPosition(-0.25f * hw, hh - 35);
    _adBtn->setPosition(0.25f * hw, hh - 35);
    _sfxBtn->setPosition(-0.25f * hw, hh - 65);
    _syncBtn->setPosition(0, _sfxBtn->y() - 30);
    _deleteBtn->setPosition(0, _syncBtn->y() - 25);
    for (const auto& [button, caption] : _switchCaptions) placeCaption(*caption, *button);
    placeCaption(*_syncCaption, *_syncBtn);
    _makerPrivacyBtn->setPosition(_version->x(), _version->y() + 20);
    _enginePrivacyBtn->setPosition(_version->x(), _version->y() + 12);
    platform::Container::layoutScreen(size);
}

// Changes the picture and the word together; it only shows the state, so the caller stores the
// setting itself.
void RVOptionsMenu::setSwitch(RVButton& button, bool on) {
    button.sprite()->setElement(on ? kOnElement : kOffElement);
    button.AddLabel("silkscreen", on ? "on" : "off", kWhite);
    button.label()->setX(button.label()->x() - 2);
}

void RVOptionsMenu::setSyncLabel(const std::string& label) {
    if (_syncBtn && _syncBtn->label()) _syncBtn->label()->setText(label);
}

// ---- switches

void RVOptionsMenu::HandleMusicBtn(RVButton*) {
    // The setting is flipped first and then read back, so the switch and the music both follow the
    // stored value.
    KWSoundManager::setIsMusicMuted(!KWSoundManager::isMusicMuted());
    setSwitch(*_musicBtn, !KWSoundManager::isMusicMuted());
    if (KWSoundManager::isMusicMuted())
        KWSoundManager::StopMusic();
    else
        KWSoundManager::PlayMusicTrack(-1);
}

void RVOptionsMenu::HandleSfxBtn(RVButton*) {
    KWSoundManager::setIsSFXMuted(!KWSoundManager::isSFXMuted());
    setSwitch(*_sfxBtn, !KWSoundManager::isSFXMuted());
    // Muting ends a running loop; switching sounds back on doesn't restart it.
    if (KWSoundManager::isSFXMuted()) KWSoundManager::StopLoop();
}

void RVOptionsMenu::HandleAdBtn(RVButton*) {
    KWAdManager::setAdsDisabled(!KWAdManager::adsDisabled());
    setSwitch(*_adBtn, !KWAdManager::adsDisabled());
}

// ---- privacy pages

void RVOptionsMenu::HandleMakerPrivacy(RVButton*) {
    if (auto* device = platform::services().device) device->openUrl(makerPrivacyPage());
}

void RVOptionsMenu::HandleEnginePrivacy(RVButton*) {
    // Until the engine has told us its page there is nothing to open.
    if (_privacyURL.empty()) return;
    if (auto* device = platform::services().device) device->openUrl(_privacyURL);
}

// ---- cloud sync

void RVOptionsMenu::HandleSyncBtn(RVSliceButton*) {
    // The cases go from strongest to weakest: no ID means sync can't work at all, a registered
    // player sees the details, a recent email leads to code entry, and everyone else gets the
    // offer.
    const auto& id = RVPlayer::playerID();
    if (!id || id->empty()) {
        RVDialogQueue::Dlg("Cloud Sync is not available at this time");
        return;
    }
    if (RVPlayer::playerRegistered) {
        HandleUpdate();
        return;
    }
    if (recentEmail()) {
        RequestRegister();
        return;
    }
    auto dlg = dialog("Cloud services allows you to backup your game and play it across multiple devices.",
                      "Cancel,Enable");
    dlg->SignalSelection.add(this, &RVOptionsMenu::HandleActivateButton);
    RVDialogQueue::addDialog(dlg);
}

void RVOptionsMenu::HandleActivateButton(RVDialog* dlg) {
    // buttonIdx counts from 0 in the order of the comma-separated captions, so 1 is "Enable" here
    // and the agreeing button in the other two-button dialogs too.
    if (dlg && dlg->buttonIdx == 1) RequestRegister();
}

void RVOptionsMenu::RequestRegister() {
    // A player with a recent email has already passed the age question and goes straight to
    // entering the code.
    if (recentEmail()) {
        showEntryDialog("sent code");
        return;
    }
    auto dlg = dialog("You must be 16 years of age or older to use cloud services.", "cancel,I am 16+");
    dlg->SignalSelection.add(this, &RVOptionsMenu::HandleCoppaDlg);
    RVDialogQueue::addDialog(dlg);
}

void RVOptionsMenu::HandleCoppaDlg(RVDialog* dlg) {
    if (dlg && dlg->buttonIdx == 1) showEntryDialog("email");
}

// One dialog serves both steps; the placeholder only hints at what is expected, and
// HandleActivationDialog decides from the text itself.
void RVOptionsMenu::showEntryDialog(const std::string& placeholder) {
    auto dlg =
        dialog("Enter your email address first, or your recently sent activation code:", "cancel,continue");
    dlg->AddTextInput(placeholder, "", 0, false);
    dlg->SignalSelection.add(this, &RVOptionsMenu::HandleActivationDialog);
    RVDialogQueue::addDialog(dlg);
}

void RVOptionsMenu::showLoading() {
    // Has no buttons, so the code that asked for it must remove it when the reply comes.
    _loadingDlg = std::make_shared<RVDialog>("Loading", std::nullopt, false, RVDlgEffect::None);
    RVDialogQueue::addDialog(_loadingDlg);
}

void RVOptionsMenu::HandleActivationDialog(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1) return;
    const std::string entry = dlg->inputText();
    if (entry.empty()) return;
    showLoading();
    // The reply takes the loading dialog down even if this screen is gone by then.
    std::weak_ptr<void> life = lifeToken();
    // The callback keeps its own reference, so the pointer given to removeDialog stays valid even
    // after _loadingDlg is reset or the screen destroyed.
    auto loading = _loadingDlg;
    // An "@" anywhere makes the entry an email address; anything else is sent as a code, so " 8K2F
    // " goes out as "8K2F".
    if (entry.find('@') != std::string::npos) {
        KWSync::registerEmail(trimmed(entry), [life, loading, this](bool ok, bool newDevice) {
            RVDialogQueue::removeDialog(loading.get());
            if (!life.expired()) HandleRegisterResponse(ok, newDevice);
        });
    } else {
        KWSync::registerCode(trimmed(entry),
                             [life, loading, this](bool ok, const std::optional<std::string>& id,
                                                   const std::optional<std::string>& salt,
                                                   const std::optional<std::string>& email) {
                                 RVDialogQueue::removeDialog(loading.get());
                                 if (!life.expired())
                                     HandleCodeResponse(ok, id, salt, email);
                                 else
                                     StaticHandleCodeResponse(ok, id, salt, email);
                             });
    }
}

void RVOptionsMenu::HandleRegisterResponse(bool success, bool) {
    if (_loadingDlg) RVDialogQueue::removeDialog(_loadingDlg.get());
    _loadingDlg.reset();
    if (!success) {
        RVDialogQueue::addDialog(
            dialog(KWSync::answerUnknown() ? EmailUnknownText
                                           : "There was an error sending your email. Please try again later.",
                   "continue"));
        // No send time is saved on failure, so the next tap goes by whatever was stored before.
        return;
    }
    RVDialogQueue::addDialog(dialog(
        "An activation email has been sent! Please check your email for further instructions.", "continue"));
    setSyncLabel("Tap to enter code");
    if (auto* p = prefs()) {
        // This time is what recentEmail reads: from now on a tap on the sync button asks for the
        // code. Flushing at once matters because the player is likely to leave the app to read the
        // email.
        p->setString(_actEmailPrefKey, std::to_string(platform::DateTime::UtcNow().ticks));
        p->flush();
    }
}

void RVOptionsMenu::HandleCodeResponse(bool success, const std::optional<std::string>& playerID,
                                       const std::optional<std::string>& playerSalt,
                                       const std::optional<std::string>& playerEmail) {
    if (_loadingDlg) RVDialogQueue::removeDialog(_loadingDlg.get());
    _loadingDlg.reset();
    // The part that needs no screen is shared with late replies; only the loading dialog and the
    // button's caption are handled here.
    StaticHandleCodeResponse(success, playerID, playerSalt, playerEmail);
    setSyncLabel(RVPlayer::playerRegistered ? "Cloud services Enabled" : "Turn on cloud services");
}

// Handles three outcomes: a failure, a code belonging to this device's player, and a code
// belonging to another player, which needs consent before switching. Its dialogs connect their
// handlers without an object, so an answer doesn't depend on the options screen.
void RVOptionsMenu::StaticHandleCodeResponse(bool success, const std::optional<std::string>& playerID,
                                             const std::optional<std::string>& playerSalt,
                                             const std::optional<std::string>& playerEmail) {
    if (!success) {
        RVDialogQueue::addDialog(
            dialog(KWSync::answerUnknown()
                       ? CodeUnknownText
                       : "Activation error. Emailed codes are single-use and are valid for 24 hrs.",
                   "continue"));
        return;
    }
    if (playerID == RVPlayer::playerID()) {
        auto dlg = dialog("Registration Complete. Enjoy device syncing and game backups!", "continue");
        dlg->SignalSelection.connect(&RVOptionsMenu::HandleRegComplete);
        RVDialogQueue::addDialog(dlg);
        return;
    }
    // Held until the player answers, because the dialog's handler receives nothing but the dialog.
    // A later code reply of this kind overwrites them.
    _tmpPlayer = playerID;
    _tmpSalt = playerSalt;
    _tmpEmail = playerEmail;
    auto dlg = dialog(
        "This email address has been used to activate a previous device. Would you like to enable sync and load your "
        "cloud save onto this device?",
        "Cancel,Sync");
    dlg->SignalSelection.connect(&RVOptionsMenu::HandlePlayerChange);
    RVDialogQueue::addDialog(dlg);
}

void RVOptionsMenu::HandlePlayerChange(RVDialog* dlg) {
    // Declining keeps the current player and closes the menus, just as finishing a registration
    // does.
    if (!dlg || dlg->buttonIdx != 1) {
        closeEverything();
        return;
    }
    KWSync::switchRegisteredPlayer(_tmpPlayer, _tmpSalt, _tmpEmail, true, true);
    auto done = dialog("Activation Complete. Enjoy device syncing and game backups!", "continue");
    done->SignalSelection.connect(&RVOptionsMenu::HandleRegComplete);
    RVDialogQueue::addDialog(done);
}

void RVOptionsMenu::HandleRegComplete(RVDialog*) { closeEverything(); }

// ---- a registered player's details

void RVOptionsMenu::HandleUpdate() {
    // Set after the first successful fetch; later taps show the details RVPlayer already holds
    // without another request.
    if (_syncUpdate) {
        showSyncPopup();
        return;
    }
    showLoading();
    std::weak_ptr<void> life = lifeToken();
    auto loading = _loadingDlg;
    KWSync::getUpdatePlayerDetails([life, loading, this](bool ok) {
        RVDialogQueue::removeDialog(loading.get());
        if (!life.expired()) HandleUpdatePlayer(ok);
    });
}

void RVOptionsMenu::HandleUpdatePlayer(bool success) {
    if (_loadingDlg) RVDialogQueue::removeDialog(_loadingDlg.get());
    _loadingDlg.reset();
    // _syncUpdate stays false after a failure, so the next tap asks again.
    if (!success) {
        RVDialogQueue::addDialog(dialog("There was an error updating your sync profile.", "continue"));
        return;
    }
    _syncUpdate = true;
    showSyncPopup();
}

void RVOptionsMenu::showSyncPopup() {
    RVDialogQueue::addDialog(dialog("Sync ID: " + RVPlayer::playerID().value_or("") +
                                        "\n\nEmail: " + RVPlayer::playerEmail().value_or("") +
                                        "\n\nRegistered: " + (RVPlayer::playerRegistered ? "yes" : "no"),
                                    "continue"));
}

// ---- delete game

void RVOptionsMenu::HandleDeleteBtn(RVButton*) {
    auto dlg =
        dialog("Are you positive you want to delete your game? All of your bux and crates will be lost!",
               "Cancel,Delete", RVDlgEffect::Breakdown);
    dlg->SignalSelection.add(this, &RVOptionsMenu::HandleDeleteDlg1);
    RVDialogQueue::addDialog(dlg);
}

// First of two confirmations: nothing is deleted until HandleDeleteDlg2 also gets the second
// button, and any other answer ends the chain.
void RVOptionsMenu::HandleDeleteDlg1(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1) return;
    auto again =
        dialog("Seriously? You want to start the whole game over?", "Cancel,Reset", RVDlgEffect::Breakdown);
    again->SignalSelection.add(this, &RVOptionsMenu::HandleDeleteDlg2);
    RVDialogQueue::addDialog(again);
}

void RVOptionsMenu::HandleDeleteDlg2(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1) return;
    // With no current player there is nothing to reset and the answer is ignored.
    if (RVPlayer::currentPlayer) RVPlayer::currentPlayer->HandleGameReset();
}

// ---- the first-run agreement

void RVOptionsMenu::CheckAgePrompt() {
    // adsOffered doubles as the mark that the agreement was answered, so the dialog comes up only
    // while it is unset.
    if (KWAdManager::adsOffered()) return;
    auto dlg = dialog(AD_AGREEMENT(), "Continue");
    dlg->SignalSelection.connect(&RVOptionsMenu::HandleAgePrompt);
    RVDialogQueue::addDialog(dlg);
}

// The dialog has a single button, so its index isn't looked at. Both settings are stored before
// KWAdManager::Init runs, so it starts with offers enabled, and neither attribution nor ads are
// started by this prompt before the player continues.
void RVOptionsMenu::HandleAgePrompt(RVDialog*) {
    KWAdManager::setAdsOffered(true);
    KWAdManager::setAdsDisabled(false);
    RVPlayer::AttributionInit();
    KWAdManager::Init();
}
