#pragma once
#include <memory>

#include "platform/scene/Container.h"
#include "platform/scene/QuadBatch.h"

class RVTrack;
class RVTrainInfo;
class RVTrainMap;

// The drawn polyline of one track. Every map makes its own; the track points at the newest.
class RVTrackLine : public platform::Container {
public:
    explicit RVTrackLine(const std::shared_ptr<RVTrack>& aTrack);
    ~RVTrackLine() override;

    std::shared_ptr<RVTrack> track;
    std::shared_ptr<platform::PolylineSprite> _img;
    std::shared_ptr<RVTrainInfo> occTrain;
    bool occupied = false;

    // mtrain: the icon of a train that runs, or plans to run, on this track; none for the plain colours.
    void redrawTrack(const RVTrainMap* mtrain);

    static platform::Color lockedColor() { return platform::Color::bytes(157, 83, 71, 0.5f); }
    static platform::Color lockedBorderColor() { return platform::Color::bytes(95, 41, 35, 0.5f); }
};
