/*
 * Builds a row from a stretched background image or a bare rectangle, and leaves its contents to
 * whoever listens to SignalDrawItem. An optional error image lies over it, invisible until
 * triggerError flashes it.
 */
#include "ui/RVListItem.h"

#include "core/KWUtils.h"
#include "platform/scene/Scene.h"

RVListItem::RVListItem(const std::string& bgImage, std::any obj, float iWidth) : itemObj(std::move(obj)) {
    auto* scene = platform::Scene::current();
    if (iWidth == 0 && scene) iWidth = scene->screen().width();
    _img = platform::Sprite::create(bgImage);
    addChild(_img);
    setWidth(iWidth);
}

void RVListItem::setWidth(float iWidth) {
    // A row built from a rectangle has no background, and keeps that rectangle.
    if (!_img) return;
    const float w = _img->contentWidth();
    // Only the width is stretched: a 320 by 80 image at iWidth 640 gets scale 2 and the hit
    // rectangle {-320, -40, 640, 80}. The check avoids dividing by an empty image's width.
    if (w > 0) _img->setScaleX(iWidth / w);
    const float h = _img->contentHeight();
    itemRect = {-iWidth / 2, -h / 2, iWidth, h};
}

RVListItem::RVListItem(const platform::Rect& rect, std::any obj) : itemRect(rect), itemObj(std::move(obj)) {}

void RVListItem::drawItem() {
    if (!SignalDrawItem.empty()) SignalDrawItem.raise(this);
}

platform::Rect RVListItem::GlobalRect() const {
    const platform::Vec2 g = KWUtils::globalPostion(*this);
    return {g.x - itemRect.width / 2, g.y - itemRect.height / 2, itemRect.width, itemRect.height};
}

void RVListItem::addErrorBG(const std::string& errorBG) {
    // The first error image stays; later calls change nothing.
    if (_errImg) return;
    _errImg = platform::Sprite::create(errorBG);
    _errImg->setAnchorX(1);
    _errImg->setAlpha(0);
    addChild(_errImg);
}

void RVListItem::triggerError() {
    if (!_errImg) return;
    _errImg->setAlpha(1);
    if (auto* scene = platform::Scene::current()) {
        platform::TweenOptions o;
        o.easing = platform::Easing::Linear;
        scene->tweens().to(_errImg.get(), platform::TweenProperty::Alpha, 0, 0.5f, o);
    }
}

void RVListItem::swapBg(const std::string& newImg) {
    if (_img) _img->setElement(newImg);
}
