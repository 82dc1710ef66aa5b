#pragma once
#include <memory>
#include <vector>

#include "core/model/RVJobInfo.h"
#include "platform/scene/Container.h"

class RVTrainInfo;
class RVEngine;
class RVCar;

// A whole train: the engine with its front at x = 0, then one car per carried car, packed to the left.
class RVTrain : public platform::Container {
public:
    explicit RVTrain(std::shared_ptr<RVTrainInfo> trainInfo);
    ~RVTrain() override;

    std::shared_ptr<RVEngine> engine;
    std::shared_ptr<RVTrainInfo> trainInfo;
    std::vector<std::shared_ptr<RVCar>> cars;  // front to back
    float trainLength = 0;

    void addCar(const std::shared_ptr<RVCar>& car);
    void remCar(const std::shared_ptr<RVCar>& car);
    // The job picker's load and unload events: the picture follows the train's jobs, which the model has
    // already changed (RVTrainInfo::loadJob, unloadJob).
    void addCarInfo(const std::shared_ptr<RVJobInfo>& job);
    void remCarInfo(const std::shared_ptr<RVJobInfo>& job);
    void realignCars();

    void onRemovedFromStage() override;
};
