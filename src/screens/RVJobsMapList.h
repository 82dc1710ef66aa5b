#pragma once
#include <memory>
#include <string>

#include "ui/RVMenu.h"

class RVButton;
class RVCity;
class RVMapPage;
class RVTrainInfo;

// The job picker with its mini map.
class RVJobsMapList : public RVMenu {
public:
    explicit RVJobsMapList(const std::map<std::string, std::any>& args = {});

    // Created only when the picker has a train; the map points the tutorial's departure step at it.
    std::shared_ptr<RVButton> departBtn;
    std::shared_ptr<RVCity> _city;
    std::shared_ptr<RVTrainInfo> _trainInfo;
    std::shared_ptr<RVMapPage> _map;
    std::string statusText;
    // Rewrites the status line: the city's stockyard, and the train's load and planned trip.
    void UpdateStatusLabel();
};
