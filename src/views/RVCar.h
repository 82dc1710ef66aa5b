#pragma once
#include <memory>
#include <vector>

#include "core/model/RVJobInfo.h"
#include "platform/scene/Container.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

class KWDotling;
class RVTrain;

// The sprite node of one job car: the chassis right-anchored at the origin, the body on it, passengers for
// passenger jobs, a destination label for the station and a job bubble for the train view. Car ids run
// from 1 to numCars.
class RVCar : public platform::Container {
public:
    static constexpr int numCars = RVJobInfo::numCarKinds;
    static constexpr int maxPassengers = 3;

    RVCar(std::shared_ptr<RVJobInfo> job, int offset);
    ~RVCar() override;

    float wheelHeight = 16;
    platform::SpritePtr img;
    platform::SpritePtr wheels;
    platform::SpritePtr _fareSprite;
    std::shared_ptr<platform::NineSliceSprite> _lblBg;
    platform::LabelPtr _destLbl;
    platform::LabelPtr _fareAmt;
    std::shared_ptr<RVJobInfo> carInfo;
    std::vector<std::shared_ptr<KWDotling>> passengers;
    int carNum = 0;
    bool showingInfo = false;
    std::shared_ptr<platform::Container> _infoCont;

    void addImg();
    void addPassengers();
    void remImg();
    void remPassengers();
    void addLbl(bool below);
    void remLbl();
    void toggleInfo();
    void showInfo();
    void hideInfo();

    float chassisWidth() const { return wheels ? wheels->contentWidth() : 0; }

    // While on the stage: now and then a passenger strolls to another place in the car.
    void HandleUpdate();

    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    void buildInfo();
    RVTrain* train() const;
    bool _subscribed = false;
};
