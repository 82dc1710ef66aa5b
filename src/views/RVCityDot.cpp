/*
 * Draws a city's dot and name on the map and reports taps on the dot. addImg and addLbl create
 * their parts once and return early afterwards; updateCity then carries later changes of lock,
 * layover and event state over to them. Before addImg, the hit test and the update do nothing.
 */
#include "views/RVCityDot.h"

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCity.h"
#include "core/model/RVEvents.h"

namespace {
constexpr float lockedAlpha = 0.5f;
float alphaFor(const RVCity& city) { return city.unlocked ? 1.0f : lockedAlpha; }
float scaleFor(const RVCity& city) { return city.layovers.empty() ? 1.0f : 1.5f; }
}  // namespace

std::string RVCityDot::elementFor(const RVCity& city) {
    if (RVPlayer::level() > 1 && city.cityID == RVEvents::eventCityId && RVEvents::GoalsHit() == 0)
        return "missiondot";
    return "citydot";
}

void RVCityDot::addImg(const RVCity& city) {
    if (_img) return;
    _img = platform::Sprite::create(elementFor(city));
    _img->setAlpha(alphaFor(city));
    _img->setPosition(position);
    _img->setScale(scaleFor(city));
    addChild(_img);
}

void RVCityDot::addLbl(const RVCity& city) {
    if (_cityLbl) return;
    _cityLbl = platform::Label::create("silkscreen", city.name);
    _cityLbl->setAnchor(0, 0);
    _cityLbl->setPosition(lblPosition - Vector2{3, 3});
    _cityLbl->setAlpha(alphaFor(city));
    addChild(_cityLbl);
}

void RVCityDot::updateCity(const RVCity& city) {
    if (!_img) return;
    const float a = alphaFor(city);
    _img->setAlpha(a);
    if (_cityLbl) _cityLbl->setAlpha(a);
    _img->setElement(elementFor(city));
    _img->setScale(scaleFor(city));
}

void RVCityDot::pulse(bool shouldPulse) {
    if (!_cityLbl) return;
    _cityLbl->setColor(shouldPulse ? pulseColor() : platform::Color{});
}

platform::Rect RVCityDot::GlobalRect() const {
    if (!_img) return {};
    return SpriteExtension::GlobalRect(*_img);
}

bool RVCityDot::cityClicked(const platform::Touch& touch, float zLvl) {
    if (!_img) return false;
    // The margin is 10 at zoom 0 and 5 at zoom 1. It is in the sprite's own units, so a dot scaled
    // to 1.5 also gets a margin 1.5 times as wide on the map.
    const float e = 10 - 5 * zLvl;
    if (!_img->textureRect().grown(e).contains(_img->globalToLocal(touch.position))) return false;
    SignalSelect();
    return true;
}

void RVCityDot::onRemovedFromStage() {
    // The node is reused by the next map, which must not start with this one's yellow label.
    pulse(false);
    Container::onRemovedFromStage();
}
