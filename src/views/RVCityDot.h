#pragma once
#include <memory>
#include <string>

#include "core/Vector2.h"
#include "platform/Signal.h"
#include "platform/scene/Container.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Touch.h"

class RVCity;

// A city's node on the map: a dot and a name label. It belongs to the city record and is reused by every
// map that shows the city; the sprite and label are made by the first such map and kept.
class RVCityDot : public platform::Container {
public:
    RVCityDot(std::string name, Vector2 pos, Vector2 labelPos)
        : position(pos), lblPosition(labelPos), cityName(std::move(name)) {}

    std::shared_ptr<platform::Sprite> _img;
    Vector2 position;     // map units, y up; the dot's centre
    Vector2 lblPosition;  // anchor of the name label
    std::string cityName;
    std::shared_ptr<platform::Label> _cityLbl;
    platform::Signal<> SignalSelect;

    void addImg(const RVCity& city);
    void addLbl(const RVCity& city);
    void updateCity(const RVCity& city);
    // The model's redraw of its city.
    void updateFromCity(const RVCity& city) { updateCity(city); }
    // Yellow for a city that loaded jobs go to, white otherwise.
    void pulse(bool shouldPulse);
    platform::Rect GlobalRect() const;
    // The dot's picture grown by a margin that shrinks as the map zooms in.
    bool cityClicked(const platform::Touch& touch, float zLvl);

    void onRemovedFromStage() override;

    static platform::Color pulseColor() { return platform::Color::bytes(255, 235, 4); }

private:
    static std::string elementFor(const RVCity& city);
};
