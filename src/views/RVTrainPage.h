#pragma once
#include <memory>
#include <random>
#include <vector>

#include "platform/scene/Geometry.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "ui/RVShell.h"
#include "views/RVPage.h"

class RVButton;
class RVDialog;
class RVScenery;
class RVTrack;
class RVTrain;
class RVTrainInfo;
class RVTrainBar;
class RVTripLeg;

// The side view of a travelling train: the train rolls through the scenery of the track it is on, with a
// parallax background, a midground strip, the rails and passing foreground objects, a bonus flying past,
// and a bottom bar with destination, time left, progress and the boost. Each leg gets a new view.
class RVTrainPage : public RVPage {
public:
    // params.train: the train to show (required).
    explicit RVTrainPage(const RVPageParams& params);
    ~RVTrainPage() override;

    std::shared_ptr<platform::Sprite> _tracks;
    std::shared_ptr<platform::RepeatingSprite> _bg;
    std::shared_ptr<platform::RepeatingSprite> _midground;
    std::shared_ptr<RVTrain> _train;
    std::shared_ptr<RVTrack> _track;
    std::shared_ptr<RVTrainInfo> _trainInfo;
    std::shared_ptr<RVTripLeg> _currentLeg;
    std::shared_ptr<RVScenery> _scenery;
    std::vector<std::shared_ptr<platform::Sprite>> flybys;
    std::mt19937 _rand;
    int _facing = 1;
    float _dragVel = 0;
    float _dragLength = 0;
    platform::Vec2 _dragStart;
    bool _isDragging = false;
    bool _afterDrag = false;  // a drag ended and the train has not come to rest yet
    float _nextClick = 0;
    std::shared_ptr<platform::NineSliceSprite> _progressBar;
    float _progressWidth = 60;
    std::shared_ptr<platform::Label> _timeLeft;
    bool _trainArrive = false;
    float _flybySpeed = 0.05f;
    std::shared_ptr<platform::Sprite> _flyCoin;

    // Kept for the tutorial's pointers.
    std::shared_ptr<RVButton> _boostBtn;
    std::shared_ptr<RVTrainBar> _switcher;

    void HandleUpdate();
    bool HandleSingleTouchBegan(const platform::Touch& touch) override;
    void HandleSingleTouchMoved(const platform::Touch& touch) override;
    void HandleSingleTouchEnded(const platform::Touch& touch) override;
    void HandleSingleTouchCanceled(const platform::Touch& touch) override;
    void HandleBoostButton(RVButton* button);
    void HandleBoostDialog(RVDialog* dialog);

    // Bux to boost the trip now: the whole minutes left, at least 1.
    int boostCost() const;

    // The scenery across the width, the bar along the bottom, the switcher along the top.
    void layoutScreen(const platform::ScreenSize& size) override;
    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    // One eighth of the way to the view; false when the train is already in view.
    bool pullTrainIntoView();
    void restartFlyCoin();
    // Where a passing piece of scenery came in: how far beyond the edge (a fraction of the widths), and
    // the edge (1 the right, -1 the left).
    struct FlybyPlace {
        float along = 0;
        int side = 1;
    };
    float flybyStart(const FlybyPlace& place, float width) const;
    std::vector<FlybyPlace> _flybyPlaces;
    float _W = 0, _H = 0, _hw = 0, _hh = 0;
    float _bottomInset = 14;
    std::shared_ptr<platform::NineSliceSprite> _bar;
    std::shared_ptr<platform::Sprite> _cityDot;
    std::shared_ptr<platform::Label> _cityLbl;
    std::shared_ptr<platform::NineSliceSprite> _progressBg;
    bool _subscribed = false;
};
