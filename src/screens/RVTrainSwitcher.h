#pragma once
#include <memory>

#include "platform/scene/Container.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Tween.h"
#include "views/RVTrainBar.h"

class RVButton;
class RVTrainInfo;

// The bar along the top edge while a train is in focus: arrows through the player's trains, the train's
// name and fuel, and in the corners the trains-list button with its arrival badge and the level button.
// Its origin is the middle of the screen's top edge; everything hangs below it.
class RVTrainSwitcher : public RVTrainBar {
public:
    RVTrainSwitcher(int trainId, bool hideSwitcher);
    ~RVTrainSwitcher() override;

    std::shared_ptr<RVButton> nextTrainButton() const override { return rightBtn; }

    std::shared_ptr<platform::NineSliceSprite> _bg;
    int _trainID = -1;
    std::shared_ptr<RVTrainInfo> _trainInfo;
    std::shared_ptr<platform::Label> _trainName;
    std::shared_ptr<platform::Sprite> _marker;
    std::shared_ptr<platform::NineSliceSprite> _fuelBar;
    platform::TweenChainPtr _fuelChain;
    float _fuelBarWidth = 102;
    std::shared_ptr<RVButton> _listBtn;
    std::shared_ptr<platform::Label> _badgeLbl;
    std::shared_ptr<platform::Label> _lvlLbl;
    std::shared_ptr<platform::NineSliceSprite> _lvlProgress;
    float _lvlProgWidth = 18;
    std::shared_ptr<RVButton> rightBtn;
    std::shared_ptr<RVButton> leftBtn;

    // The fuel bar's length now: 0 without a train.
    virtual float fuelBarWidth() const;
    void updateName();

    void nextTrain(RVButton* btn);
    void preTrain(RVButton* btn);
    void HandleListClick(RVButton* btn);
    void HandleLvlButton(RVButton* btn);
    void HandleUpdate();

    void updateBadge();
    void updateLvl();
    float lvlWidth() const;

    // Its owner puts it at the middle of the screen's top edge.
    void layoutScreen(const platform::ScreenSize& size) override;

    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    void placeMarker();
    void stopBlink();
    std::shared_ptr<RVButton> _lvlBtn;
    bool _subscribed = false;
};
