#include "screens/RVJobsMapList.h"

#include "core/KWUtils.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "menus/RVMenuFrame.h"
#include "ui/RVButton.h"
#include "views/RVMapPage.h"

RVJobsMapList::RVJobsMapList(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
}

void RVJobsMapList::UpdateStatusLabel() {
    if (!_city) return;
    std::string text = _city->name + " YARD: " + std::to_string(_city->layoverCount()) + "/" +
                       std::to_string(_city->maxLayovers()) + " cars\n";
    if (_trainInfo) {
        text += _trainInfo->name + ": " + std::to_string(_trainInfo->carCount()) + "/" +
                std::to_string(_trainInfo->maxCars()) + " cars";
        if (_map && _map->_departTrip) {
            const int left = int(_map->_departTrip->secondsLeft());
            if (left > 0) text += ", " + KWUtils::secondsToString(left) + " @ " + _trainInfo->trainSpeedMPH();
        }
    }
    statusText = text;
}
