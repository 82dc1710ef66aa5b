#include "menus/RVProgGifts.h"

#include "core/RVPlayer.h"
#include "menus/RVMenuFrame.h"

RVProgGifts::RVProgGifts(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
}

int64_t RVProgGifts::TICKS_BETWEEN_FREEBUX() { return RVPlayer::isVip ? 3'000'000'000LL : 108'000'000'000LL; }
