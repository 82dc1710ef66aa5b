#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/Vector2.h"
#include "platform/Signal.h"
#include "platform/scene/Container.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Tween.h"
#include "ui/RVTutorialItem.h"
#include "views/RVPage.h"

class RVButton;
class RVCity;
class RVCityDot;
class RVDialog;
class RVTrack;
class RVTrainInfo;
class RVTrainMap;
class RVTrip;
class RVTripPlanHost;

// What a map is built for. The overlay shows the whole map around focusTrain (or focusCity); with trainInfo
// taps plan that train's next trip (depart mode), with placeTrain they found its new railroad (place mode).
struct RVMapParams {
    std::shared_ptr<RVTrainInfo> focusTrain;
    std::shared_ptr<RVCity> focusCity;
    std::shared_ptr<RVTrainInfo> trainInfo;
    std::shared_ptr<RVTrainInfo> placeTrain;
    // Embedded in the job picker: a smaller map whose top buttons sit yOffset lower, as wide as mapWidth
    // (the screen's width unless given), planning for jobsList.
    bool miniMode = false;
    float yOffset = 0;
    std::optional<float> mapWidth;
    RVTripPlanHost* jobsList = nullptr;
};

// The world map: the picture with the track lines, the city dots and the trains' icons, panned by
// dragging (with inertia) and zoomed in three steps. The HUD opens it as an overlay; the job picker
// embeds it in mini mode to plan a train's next trip.
class RVMapPage : public RVPage {
public:
    explicit RVMapPage(const RVMapParams& params = {});
    ~RVMapPage() override;

    std::shared_ptr<platform::Container> _mapContain;
    std::shared_ptr<platform::Container> _trackContain;
    std::shared_ptr<platform::Container> _cityContain;
    std::shared_ptr<platform::Container> _trainContain;
    std::shared_ptr<platform::Sprite> _mapBG;
    float _dragLength = 0;
    Vector2 _dragStart;
    Vector2 _dragVel;
    bool _isDragging = false;
    std::vector<std::shared_ptr<RVTrainMap>> mapTrains;
    std::vector<std::shared_ptr<RVCity>> mapCities;
    std::shared_ptr<RVButton> _zoomBtn;
    std::shared_ptr<RVButton> _undoBtn;
    float _currentZoom = 1;
    float _hudOffset = 13;
    bool _departMode = false;
    std::shared_ptr<RVTrainInfo> _departTrain;
    std::shared_ptr<RVTrainInfo> _focusTrain;
    std::shared_ptr<RVCity> _focusCity;
    std::shared_ptr<RVTrainInfo> _placeTrain;
    std::shared_ptr<RVTrainMap> _departTrainMap;
    std::shared_ptr<RVTrip> _departTrip;
    bool _miniMode = false;
    float _halfScreenWidth = 0;
    RVTripPlanHost* _mjlist = nullptr;
    float yOffset = 0;
    std::array<float, 3> _zoomScales{0.5f, 1.0f, 2.0f};
    bool _firstTouch = false;
    platform::TweenChainPtr _tweenChain;
    platform::Signal<> SignalMapChanged;
    // The map point the view was last centred on (before keeping it within the edges).
    Vector2 _wanted;

    // View.
    void scaleMap(float newScale);
    void scrollTo(Vector2 p);
    Vector2 centeredOn() const;
    void snapToEdge();
    RVCityDot* cityDotForCityID(int cityID) const;
    void HandleZoomMap(RVButton* button);
    void HandleUpdate();

    // Trip planning.
    void addLeg(int cityID);
    void HandleUndo(RVButton* button);
    void HandleDepart(RVButton* button);
    void updateWithJobs(const std::any& list = {});
    void UpdateStatusLabel();
    void HandleFuelWarningDlg(RVDialog* dlg);
    void HandleRRTrackBuyDlg(RVDialog* dlg);

    // Building, scrapping and placing.
    bool LicenseCheck(const std::shared_ptr<RVCity>& newCity);
    void HandleLicenseError(RVDialog* dlg);
    void HandleUnlockSelection(RVDialog* dlg);
    void HandleUnlockCityDialog(RVDialog* dlg);
    void HandleScrapTrack(RVDialog* dlg);
    void startTut36();

    // The map keeps its zoom and centre (within its edges); the buttons stand in its top corners.
    void layoutScreen(const platform::ScreenSize& size) override;
    // The width the map treats as its screen, when it is not the screen's (the job picker's map).
    void setMapWidth(float width);
    // The dot of a city on this map for a tutorial banner to follow (given a width, the rectangle is that
    // wide); none when the map shows no such city.
    RVTutorialItem::Target dotTarget(int cityID, float width = 0) const;
    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch& touch) override;
    void HandleSingleTouchMoved(const platform::Touch& touch) override;
    void HandleSingleTouchEnded(const platform::Touch& touch) override;
    void HandleSingleTouchCanceled(const platform::Touch& touch) override;

    static constexpr const char* fullZoomKey = "fullZoomLvl";
    static constexpr const char* miniZoomKey = "miniZoomLvl";

private:
    void readParams(const RVMapParams& params);
    void addTracks();
    void addCities();
    void addTrainIcons();
    void addPlanningIcon();
    void addButtons();
    void placeButtons(float halfHeight);
    void tutorialOpening();

    void departTap(const platform::Touch& touch);
    // Queues the refuel offer (or the capacity notice) when the tank cannot take the plan on to the city.
    bool askForFuel(int cityID);
    void placementTap(const platform::Touch& touch);
    void fullMapTap(const platform::Touch& touch);
    // The build offer for a locked track, after the licence checks; false when a licence is missing.
    void offerPlannedBuild(const std::shared_ptr<RVTrack>& track, const std::shared_ptr<RVCity>& from,
                           const std::shared_ptr<RVCity>& to, const char* buttons);
    void leaveMap();
    // Tutorial step 41 at the picker's depart button, while the picker lives.
    void showDepartStep();
    int planEndCity() const;
    // The heading at the end of the depart train's current trip.
    float arrivalHeading() const;
    void movePlanningIcon();
    void revealAround(const std::shared_ptr<RVCity>& city);

    std::weak_ptr<void> _mjlistLife;
};
