#include "views/RVTrainPage.h"

#include <any>
#include <cstdio>

#include "core/RVGame.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "platform/scene/Scene.h"
#include "screens/RVTrainSwitcher.h"
#include "ui/KWSoundManager.h"
#include "ui/RVTutorial.h"
#include "views/RVHudPage.h"

namespace {

std::string twoDigits(int id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", id);
    return buf;
}

}  // namespace

RVTrainPage::RVTrainPage(const RVArgs& args) : RVPage(args) {
    if (auto it = args.find("trainInfo"); it != args.end())
        if (auto* t = std::any_cast<std::shared_ptr<RVTrainInfo>>(&it->second)) _trainInfo = *t;

    auto* scene = platform::Scene::current();
    const platform::Screen screen = scene ? scene->screen() : platform::Screen();
    const float W = screen.width(), H = screen.height(), hh = screen.halfHeight();
    const float B = RVGame::instance && RVGame::instance->gameHud ? RVGame::instance->gameHud->bottomHeight : 14;

    int sceneryID = 1;
    if (_trainInfo && _trainInfo->trip)
        if (auto leg = _trainInfo->trip->currentLeg())
            if (auto track = RVTracks::trackWithID(leg->trackID)) sceneryID = track->sceneryID;
    const std::string id = twoDigits(sceneryID);

    _background = std::make_shared<platform::RepeatingSprite>("Images/" + id + "_background", 256, 256);
    const float scale = H / 160;
    _background->setScale(scale);
    _background->setSize(W / scale, 160);
    _background->setAnchorY(0);
    _background->setY(-hh);
    addChild(_background);

    const float railsTop = B + 28 - hh - 2;
    _midground = std::make_shared<platform::RepeatingSprite>("Images/" + id + "_strip", 1024, 128);
    _midground->setSize(W, 128);
    _midground->setAnchorY(0);
    _midground->setY(railsTop - 2);
    addChild(_midground);

    _switcher = std::make_shared<RVTrainSwitcher>(_trainInfo ? _trainInfo->trainID : -1, false);
    _switcher->setY(screen.halfHeight());
    addChild(_switcher);
}

void RVTrainPage::onAddedToStage() {
    RVPage::onAddedToStage();
    if (auto* scene = platform::Scene::current())
        _frameId = scene->SignalEnterFrame.connect([this] { HandleUpdate(); }, this);
}

void RVTrainPage::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current(); scene && _frameId) scene->SignalEnterFrame.disconnect(_frameId);
    _frameId = 0;
    RVPage::onRemovedFromStage();
}

void RVTrainPage::HandleUpdate() {
    if (!_trainInfo || !_trainInfo->trip || RVTutorial::_currentTutorial) return;
    _trainInfo->trip->checkComplete();
    if (!_trainInfo->trip->complete) return;
    auto* scene = platform::Scene::current();
    if (scene && _frameId) scene->SignalEnterFrame.disconnect(_frameId);
    _frameId = 0;
    KWSoundManager::PlaySound("arrival");
    RVGame::viewTrain(_trainInfo);
}
