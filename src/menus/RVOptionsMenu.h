#pragma once
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Geometry.h"
#include "platform/scene/Label.h"
#include "ui/RVMenu.h"

class RVButton;
class RVDialog;
class RVSliceButton;

// The options screen: music, sound and video-offer switches, cloud-sync registration by e-mail and
// activation code, delete game, version and gift code, and the privacy links. Its static entry points
// work without the screen: the first-run age and ads agreement, and the dialogs that follow an
// activation-code result.
class RVOptionsMenu : public RVMenu {
public:
    RVOptionsMenu();

    platform::Color _downColor{0.5f, 0.5f, 0.5f, 1};
    platform::Color _upColor{1, 1, 1, 1};
    static constexpr const char* _actEmailPrefKey = "act_email_sent";
    // When the game stopped waiting before the service answered: what happened there is not known.
    static constexpr const char* EmailUnknownText =
        "The cloud service did not answer in time. Your activation email may still arrive; if it does not, "
        "please try again.";
    static constexpr const char* CodeUnknownText =
        "The cloud service did not answer in time, so your code may or may not have been used. Please try "
        "again; if the code is refused, ask for a new one.";
    std::shared_ptr<RVDialog> _loadingDlg;
    static inline std::optional<std::string> _tmpPlayer, _tmpSalt, _tmpEmail;
    std::shared_ptr<RVSliceButton> _syncBtn;
    std::shared_ptr<RVButton> _adBtn;
    std::shared_ptr<RVButton> _musicBtn, _sfxBtn, _deleteBtn, _makerPrivacyBtn, _enginePrivacyBtn;
    std::shared_ptr<platform::Label> _syncCaption;
    std::shared_ptr<platform::Label> _version, _giftLbl;
    bool _syncUpdate = false;
    std::string _privacyURL;

    // The maker's privacy page (a setting of the deployment).
    static std::string makerPrivacyPage();

    static std::string AD_AGREEMENT();
    // Whether the activation mail went out less than 24 hours ago (or the clock is now before it).
    static bool recentEmail();

    void HandleMusicBtn(RVButton* button);
    void HandleSfxBtn(RVButton* button);
    void HandleAdBtn(RVButton* button);

    void HandleSyncBtn(RVSliceButton* button);
    void HandleActivateButton(RVDialog* dialog);
    void RequestRegister();
    void HandleCoppaDlg(RVDialog* dialog);
    void HandleActivationDialog(RVDialog* dialog);
    void HandleRegisterResponse(bool success, bool newDevice);
    void HandleCodeResponse(bool success, const std::optional<std::string>& playerID,
                            const std::optional<std::string>& playerSalt,
                            const std::optional<std::string>& playerEmail);
    static void StaticHandleCodeResponse(bool success, const std::optional<std::string>& playerID,
                                         const std::optional<std::string>& playerSalt,
                                         const std::optional<std::string>& playerEmail);
    static void HandlePlayerChange(RVDialog* dialog);
    static void HandleRegComplete(RVDialog* dialog);

    void HandleUpdate();
    void HandleUpdatePlayer(bool success);
    void showSyncPopup();

    void HandleDeleteBtn(RVButton* button);
    void HandleDeleteDlg1(RVDialog* dialog);
    void HandleDeleteDlg2(RVDialog* dialog);

    void HandleMakerPrivacy(RVButton* button);
    void HandleEnginePrivacy(RVButton* button);

    // Queues the agreement until the player has answered it once.
    static void CheckAgePrompt();
    static void HandleAgePrompt(RVDialog* dlg);

    // The sync button's label for the player's state.
    static std::string syncLabel();

    // The switches in two columns under the title bar, the sync and delete buttons below them in the
    // middle, the version, the privacy links and the gift code along the bottom edge.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    // Each switch with the caption above it.
    std::vector<std::pair<RVButton*, std::shared_ptr<platform::Label>>> _switchCaptions;
    void setSwitch(RVButton& button, bool on);
    void setSyncLabel(const std::string& text);
    void showEntryDialog(const std::string& placeholder);
    void showLoading();
};
