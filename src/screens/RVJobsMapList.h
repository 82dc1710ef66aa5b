#pragma once
#include <memory>
#include <string>

#include "core/model/RVJobInfo.h"
#include "platform/Signal.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "ui/RVMenu.h"
#include "ui/RVScreenId.h"
#include "ui/RVTutorialItem.h"
#include "views/RVTripPlanHost.h"

class RVButton;
class RVCity;
class RVDialog;
class RVList;
class RVListItem;
class RVMapPage;
class RVStationPage;
class RVTrainInfo;
class RVTrip;

// What the job picker is opened with: the jobs the station offers (its dealt jobs and the stored cars),
// the train's own job list (so "loaded" follows the train), the city, the train (none: only the stockyard)
// and the station page it was opened from.
struct RVJobsMapListParams {
    static constexpr RVScreenId id = RVScreenId::JobsMapList;
    RVJobList jobs;
    std::shared_ptr<RVJobList> trainJobs;
    int cityID = -1;
    std::shared_ptr<RVTrainInfo> trainInfo;
    RVStationPage* stationPage = nullptr;
};

// The job picker: the jobs of a station as rows down the right edge, the mini map on the left where the
// next trip is planned, and a bottom bar with the depart button and a status line. It loads and unloads
// the train through the model (RVTrainInfo::loadJob, unloadJob) and raises its events for the pictures
// and the stockyard, whose owner (the station page) stores and takes the cars.
class RVJobsMapList : public RVMenu, public RVTripPlanHost {
public:
    explicit RVJobsMapList(const RVJobsMapListParams& params = {});
    ~RVJobsMapList() override;

    // Only the left half of each row is on screen: the list's origin is the right screen edge.
    static constexpr float LIST_HWIDTH = 240;
    static constexpr float BAR_HEIGHT = 28;

    platform::Signal<std::shared_ptr<RVJobInfo>> SignalAddCar;
    platform::Signal<std::shared_ptr<RVJobInfo>> SignalRemCar;
    platform::Signal<std::shared_ptr<RVJobInfo>> SignalAddLayover;
    platform::Signal<std::shared_ptr<RVJobInfo>> SignalRemLayover;

    RVJobList jobs;
    // The train's own list object, so "loaded" always follows the train's present load.
    std::shared_ptr<RVJobList> trainJobs;
    std::shared_ptr<RVTrainInfo> trainInfo;
    RVStationPage* stationPage = nullptr;
    int cityID = -1;
    std::shared_ptr<RVList> list;
    // This visit's offers (the station's dealt jobs, or the tutorial's): a job taken off the train that is
    // none of them has nowhere to go back to but the stockyard.
    RVJobList offers;

    std::shared_ptr<platform::Label> statusLabel;
    std::shared_ptr<RVMapPage> _map;
    std::shared_ptr<platform::NineSliceSprite> bottomBar;
    std::shared_ptr<platform::Sprite> _strip;
    std::shared_ptr<platform::Sprite> _divider;
    std::shared_ptr<RVButton> departBtn;

    // The rows listed for a station's jobs and a train's load: each carried job once (an offer the train
    // carries comes back from the station with the same seed), nearest first; while the first two tutorial
    // trips are open, the tutorial's own jobs instead. The station's Jobs button counts these.
    static RVJobList listedJobs(RVJobList jobs, const RVJobList& carried,
                                const std::shared_ptr<RVCity>& city);
    static bool tutorialJobsListed();
    static bool jobsMatch(const RVJobInfo& a, const RVJobInfo& b);
    bool jobLoaded(const RVJobInfo& job) const;
    bool jobLayover(const std::shared_ptr<RVJobInfo>& job) const;
    bool jobOffered(const RVJobInfo& job) const;

    void drawItem(RVListItem* row);
    void itemTapped(RVListItem* row, platform::Vec2 point);
    void HandleJobInfoBtn(RVButton* button);
    void HandleLayoverDeleteDlg(RVDialog* dlg);
    void HandleFullStockyardDlg(RVDialog* dlg);
    void HandleAddCapDlg(RVDialog* dlg);
    void layoversFullError();

    void UpdateStatusLabel() override;
    std::shared_ptr<RVButton> departButton() const override { return departBtn; }
    std::weak_ptr<void> hostLife() const override { return lifeToken(); }
    void UpdateListFromMapChange();
    void HandleTutorialSelect();
    void HandleDepart(RVButton* button);
    void ConfirmBrokenDepart(RVDialog* dlg);
    void Depart();

    // The map left of the list, the list along the right edge, the bar along the bottom.
    void layoutScreen(const platform::ScreenSize& size) override;
    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch& touch) override;

    // The row's job; null for a row of another kind.
    static std::shared_ptr<RVJobInfo> rowJob(const RVListItem* row);

private:
    std::shared_ptr<RVCity> city() const;
    void buildList(const RVJobsMapListParams& params);
    void buildMapSide();
    void addLayoverMarker(RVListItem& row);
    void removeLayoverMarker(RVListItem& row);
    void subscribeTutorialDot();
    void unsubscribeTutorialDot();
    // The row's destination label, found again after the row was drawn.
    static platform::Label* destinationLabel(RVListItem& row);
    platform::Color destinationColor(const RVJobInfo& job) const;
    float bottomMargin() const;
    RVTutorialItem::Target mapDot(int dotCityID) const;
    void subscribeMapChanged();
    void mapZoomOne();
    void mapRefreshJobs();
    std::shared_ptr<RVTrip> plannedTrip() const;
    std::weak_ptr<void> _stationLife;
};
