#include "screens/RVStationPage.h"

#include <algorithm>
#include <any>
#include <cstdio>

#include "core/KWUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/StringExtension.h"
#include "platform/scene/Scene.h"
#include "screens/RVTrainSwitcher.h"
#include "ui/RVButton.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"

namespace {

std::string padded(int id, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, id);
    return buf;
}

}  // namespace

RVStationPage::RVStationPage(const RVArgs& args) : RVPage(args) {
    int cityID = -1;
    if (auto it = args.find("trainInfo"); it != args.end())
        if (auto* t = std::any_cast<std::shared_ptr<RVTrainInfo>>(&it->second)) _trainInfo = *t;
    if (_trainInfo) {
        cityID = _trainInfo->trainInCity();
        if (_trainInfo->trip) {
            for (const auto& leg : _trainInfo->trip->legsNeedOffload()) {
                _trainInfo->trainArrive(leg->endCityID);
                leg->legOffload = true;
            }
        }
    } else if (auto text = RVArgReader::Text(args, "cityID")) {
        cityID = StringExtension::LenientInt32(*text);
    }
    _city = RVCities::cityWithID(cityID);

    auto* scene = platform::Scene::current();
    const platform::Screen screen = scene ? scene->screen() : platform::Screen();
    const float W = screen.width(), H = screen.height(), hh = screen.halfHeight();

    const int sceneryID = _city ? _city->sceneryID : 1;
    _background = std::make_shared<platform::RepeatingSprite>("Images/" + padded(sceneryID, 2) + "_background", 256, 256);
    const float bgScale = H / 256;
    _background->setScale(bgScale);
    _background->setSize(W / bgScale, 256);
    _background->setAnchorY(0);
    _background->setY(52 - hh);
    addChild(_background);

    _tracks = platform::Sprite::create("station_tracks");
    _tracks->setAnchorY(0);
    if (_tracks->contentWidth() > 0) _tracks->setScale(W / _tracks->contentWidth());
    _tracks->setY(30 - hh);
    addChild(_tracks);

    _station = platform::Sprite::create("station_" + padded(_city ? _city->stationID : 0, 3));
    _station->setAnchorY(0);
    const float stripTop = _tracks->y() + _tracks->contentHeight() * _tracks->scaleY();
    if (_station->contentWidth() > 0 && _station->contentHeight() > 0)
        _station->setScale(std::max(W / _station->contentWidth(), (H - _tracks->contentHeight() * _tracks->scaleY()) /
                                                                       _station->contentHeight()));
    _station->setY(stripTop);
    addChild(_station);

    _bottomBar = std::make_shared<platform::NineSliceSprite>("station_focus_bottom_bg", W, 28, 0, 3, 0, 3);
    _bottomBar->setAnchorY(0);
    _bottomBar->setY(13 - hh);
    addChild(_bottomBar);

    _switcher = _trainInfo ? std::make_shared<RVTrainSwitcher>(_trainInfo->trainID, false)
                           : std::make_shared<RVTrainSwitcher>(-1, true);
    _switcher->setY(hh);
    addChild(_switcher);
}

void RVStationPage::HandleStartTut38(RVDialog*) {
    if (RVTutorial::ItemComplete(RVTutorialStep::Step38)) return;
    if (RVTutorial::CurrentStep() == RVTutorialStep::Step37)
        RVTutorial::CompleteCurrent();
    else
        RVTutorial::Complete(RVTutorialStep::Step37);
    platform::Rect target;
    if (_jobsButton && _jobsButton->sprite()) target = SpriteExtension::GlobalRect(*_jobsButton->sprite());
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step38, target));
}
