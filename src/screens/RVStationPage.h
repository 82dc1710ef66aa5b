#pragma once
#include <memory>
#include <vector>

#include "core/model/RVJobInfo.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "ui/RVShell.h"
#include "views/RVPage.h"

class KWDotling;
class RVButton;
class RVCity;
class RVDialog;
class RVScenery;
class RVTrain;
class RVTrainInfo;
class RVTrainSwitcher;

// A city's station. With a train (params.train, its arrival already settled) it offers the train's jobs
// and perhaps a crate, and lets the player drag the parked train along the platform. Without one,
// params.cityID names the city and only stored cars are offered.
class RVStationPage : public RVPage {
public:
    explicit RVStationPage(const RVPageParams& params);
    ~RVStationPage() override;

    std::shared_ptr<platform::Sprite> _tracks;
    std::shared_ptr<platform::Sprite> _station;
    float _trackY = 0;
    std::shared_ptr<platform::RepeatingSprite> _bg;
    std::shared_ptr<RVTrain> _train;
    std::shared_ptr<RVTrainInfo> _trainInfo;
    const RVScenery* _scenery = nullptr;
    std::shared_ptr<RVCity> _city;
    float _dragVel = 0;
    platform::Vec2 _dragStart;
    bool _isDragging = false;
    std::vector<std::shared_ptr<KWDotling>> _dotlings;
    std::shared_ptr<platform::Container> _trainContain;
    RVJobList _jobs;
    std::shared_ptr<platform::Label> _jobsLbl;
    std::shared_ptr<RVButton> jobsBtn;
    std::shared_ptr<RVButton> infoBtn;
    std::shared_ptr<RVButton> cityBtn;
    std::shared_ptr<platform::Label> statusLabel;
    std::shared_ptr<RVTrainSwitcher> _switcher;
    std::shared_ptr<RVJobInfo> _crate;
    std::shared_ptr<platform::Sprite> _crateBadge;
    std::shared_ptr<platform::Label> _crateBadgeLbl;
    std::shared_ptr<RVButton> _crateBtn;

    // The coins a crate of the offer's kind costs at the player's level now.
    static int crateCost(bool special);
    // The offer a visit of that train rolls in that city: the same until the train's trip count changes.
    static std::shared_ptr<RVJobInfo> rollCrate(int cityID, const RVTrainInfo& train);

    void UpdateStatusLabel();
    void HandleBuyCrate(RVButton* btn);
    void HandleBuyCrateDlg(RVDialog* dlg);
    void HandleRepairDlg(RVDialog* dlg);
    void HandleStartTut38(RVDialog* dlg) override;
    // Whether this station's train is the player's newest (the one a new railroad just placed).
    bool isNewestTrain() const;
    void HandleJobLayover(std::shared_ptr<RVJobInfo> job);
    void HandleRemJobLayover(std::shared_ptr<RVJobInfo> job);
    void HandleReloadTrain(bool reload);
    void HandleAddCars(RVButton* btn);
    void HandleStationButton(RVButton* btn);
    void HandleInfoButton(RVButton* btn);
    void HandleUpdate();

    void layoutScreen(const platform::ScreenSize& size) override;
    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch& touch) override;
    void HandleSingleTouchMoved(const platform::Touch& touch) override;
    void HandleSingleTouchEnded(const platform::Touch& touch) override;
    void HandleSingleTouchCanceled(const platform::Touch& touch) override;

private:
    void buildJobs();
    void dropCrateOffer();
    void placeTrain();
    void addSwitcher();
    void updateSwitcherName();
    bool _subscribed = false;
    std::shared_ptr<platform::NineSliceSprite> _bar;
    std::shared_ptr<platform::NineSliceSprite> _plate;
    // Each Dotling's place along the platform, 0 its left end and 1 its right.
    std::vector<float> _crowdPlaces;
    platform::ScreenSize _laidOut;
};
