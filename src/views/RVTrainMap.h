#pragma once
#include <memory>

#include "platform/scene/Container.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Touch.h"

class RVTrainInfo;

// The map icon of one train, tinted with the train's colour.
class RVTrainMap : public platform::Container {
public:
    explicit RVTrainMap(const std::shared_ptr<RVTrainInfo>& train) : trainInfo(train) {}

    std::shared_ptr<platform::Sprite> img;
    std::shared_ptr<RVTrainInfo> trainInfo;

    void addImg();
    bool trainClicked(const platform::Touch& touch) const;
    // Headings are clockwise degrees; the scene turns counter-clockwise.
    void setHeading(float clockwiseDegrees) { setRotation(-clockwiseDegrees); }
    float heading() const { return -rotation(); }
};
