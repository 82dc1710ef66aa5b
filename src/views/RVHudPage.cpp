#include "views/RVHudPage.h"

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCrates.h"

void RVHudPage::refresh() {
    coinsText = KWUtils::NumberWithCommas(RVPlayer::coins());
    buxText = KWUtils::NumberWithCommas(RVPlayer::bux());
    cratesText = KWUtils::NumberWithCommas(RVCrates::totalCrateCount());
}
