#include "views/RVHudPage.h"

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCrates.h"
#include "ui/KWSoundManager.h"

void RVHudPage::refresh() {
    coinsText = KWUtils::NumberWithCommas(RVPlayer::coins());
    buxText = KWUtils::NumberWithCommas(RVPlayer::bux());
    cratesText = KWUtils::NumberWithCommas(RVCrates::totalCrateCount());
}

void RVHudPage::showClose() {
    _showingClose = true;
    KWSoundManager::PauseLoop();
}

void RVHudPage::hideClose(RVButton*) { _showingClose = false; }

void RVHudPage::closeButton(RVButton* button) {
    if (!SignalClose.empty()) SignalClose.raise(button);
}
