#include "menus/RVOptionsMenu.h"

#include <memory>

#include "core/KWUtils.h"
#include "core/RVGame.h"
#include "core/RVPlayer.h"
#include "menus/RVMenuFrame.h"
#include "services/KWAdManager.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "views/RVHudPage.h"

RVOptionsMenu::RVOptionsMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
}

std::string RVOptionsMenu::AD_AGREEMENT() {
    return "By using this app you agree you are " + KWUtils::consentAgeForCountry() +
           " or older and agree to the privacy policy linked on this app's product page.";
}

void RVOptionsMenu::CheckAgePrompt() {
    if (KWAdManager::adsOffered()) return;
    auto dlg = std::make_shared<RVDialog>(AD_AGREEMENT(), std::string("Continue"), false, RVDlgEffect::None);
    dlg->SignalSelection.connect(&RVOptionsMenu::HandleAgePrompt);
    RVDialogQueue::addDialog(dlg);
}

void RVOptionsMenu::HandleAgePrompt(RVDialog*) {
    KWAdManager::setAdsOffered(true);
    KWAdManager::setAdsDisabled(false);
    RVPlayer::AttributionInit();
    KWAdManager::Init();
}

void RVOptionsMenu::StaticHandleCodeResponse(bool success, const std::optional<std::string>& playerID,
                                             const std::optional<std::string>&, const std::optional<std::string>&) {
    if (!success) {
        RVDialogQueue::Dlg("Activation error. Emailed codes are single-use and are valid for 24 hrs.");
        return;
    }
    if (playerID == RVPlayer::playerID()) {
        auto dlg = std::make_shared<RVDialog>("Registration Complete. Enjoy device syncing and game backups!",
                                              std::string("continue"), false, RVDlgEffect::None);
        dlg->SignalSelection.connect(&RVOptionsMenu::HandleRegComplete);
        RVDialogQueue::addDialog(dlg);
    }
}

void RVOptionsMenu::HandleRegComplete(RVDialog*) {
    if (RVMenuContainer::instance) RVMenuContainer::instance->dismissAllMenus();
    if (RVGame::instance && RVGame::instance->gameHud) RVGame::instance->gameHud->hideClose(nullptr);
}
