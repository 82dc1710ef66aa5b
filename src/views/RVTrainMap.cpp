/*
 * Builds the tinted icon once, on request, and tests taps in its local space; before addImg no tap
 * hits.
 */
#include "views/RVTrainMap.h"

#include "core/model/RVTrainInfo.h"

void RVTrainMap::addImg() {
    if (img) return;
    img = platform::Sprite::create("map_train");
    if (trainInfo) img->setColor(trainInfo->trainColor);
    addChild(img);
}

bool RVTrainMap::trainClicked(const platform::Touch& touch) const {
    if (!img) return false;
    return img->textureRect().contains(img->globalToLocal(touch.position));
}
