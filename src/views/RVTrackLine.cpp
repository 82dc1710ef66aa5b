/*
 * Draws one track as a bordered polyline and registers itself on the track as its map line. Each
 * redraw drops the old sprite and builds a new one, so colour, lock state and visibility are read
 * afresh from the track. The constructor draws the first version with no train.
 */
#include "views/RVTrackLine.h"

#include "core/RVPlayer.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTrackPiece.h"
#include "core/model/RVTrainInfo.h"
#include "views/RVTrainMap.h"

RVTrackLine::RVTrackLine(const std::shared_ptr<RVTrack>& aTrack) : track(aTrack) {
    if (track) track->mapLine = this;
    redrawTrack(nullptr);
}

RVTrackLine::~RVTrackLine() {
    // The record must not keep pointing at a line whose map is gone.
    if (track && track->mapLine == this) track->mapLine = nullptr;
}

// Without an icon only occupied is cleared; occTrain keeps the last train given.
void RVTrackLine::redrawTrack(const RVTrainMap* mtrain) {
    if (_img && _img->parent()) _img->removeFromParent();
    if (!track) return;
    std::shared_ptr<RVTrainInfo> owner;
    if (track->ownerID >= 0) owner = RVPlayer::trainInfo(track->ownerID);
    occupied = mtrain != nullptr;
    if (mtrain) occTrain = mtrain->trainInfo;

    _img = std::make_shared<platform::PolylineSprite>("Images/line1");
    // An unlocked track takes the icon's colour first, then the owner's, then the default. A
    // locked one ignores both trains.
    if (mtrain && track->unlocked) {
        const platform::Color c = mtrain->img ? mtrain->img->color() : mtrain->trainInfo->trainColor;
        _img->setLineColor(c);
        _img->addBorder(c, 1, false);
    } else if (owner && track->unlocked) {
        _img->setLineColor(owner->trainColor);
    } else if (track->unlocked) {
        _img->setLineColor(platform::Color{});
    } else {
        _img->setLineColor(lockedColor());
    }
    _img->addBorder(track->unlocked ? platform::Color{0, 0, 0, 1} : lockedBorderColor(), 1, false);
    _img->setThickness(1);
    if (!track->pieces().empty()) {
        // Only the first point1 is read, so pieces must join end to end.
        _img->moveTo(track->pieces().front()->point1);
        for (const auto& piece : track->pieces()) _img->lineTo(piece->point2);
    }
    _img->flush();

    track->updateShouldShow();
    if (track->shouldShow)
        addChild(_img);
    else
        _img->removeFromParent();
}
