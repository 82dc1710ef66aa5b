#include "views/RVCityDot.h"

#include "core/model/RVCity.h"

void RVCityDot::updateFromCity(const RVCity& city) {
    cityName = city.name;
    unlocked = city.unlocked;
    shown = city.unlocked || city.shouldShow;
}
