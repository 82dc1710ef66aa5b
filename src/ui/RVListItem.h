#pragma once
#include <any>
#include <memory>
#include <string>

#include "platform/Signal.h"
#include "platform/scene/Container.h"
#include "platform/scene/Sprite.h"

// One row of an RVList; its owner draws the contents when the row is added.
class RVListItem : public platform::Container {
public:
    // iWidth 0: the screen width.
    RVListItem(const std::string& bgImage, std::any itemObj, float iWidth);
    // The row's width (its background stretched to it and its hit rectangle), for a row as wide as the
    // screen when the screen's width changes.
    void setWidth(float iWidth);
    RVListItem(const platform::Rect& rect, std::any itemObj);

    platform::Signal<RVListItem*> SignalDrawItem;
    std::shared_ptr<platform::Sprite> _img;
    std::shared_ptr<platform::Sprite> _errImg;
    // The hit rectangle in the row's own coordinates, centred on its origin.
    platform::Rect itemRect;
    std::any itemObj;

    void drawItem();
    // itemRect centred on the row's stage position (containers' scales are not applied).
    platform::Rect GlobalRect() const;
    void addErrorBG(const std::string& errorBG);
    void triggerError();
    void swapBg(const std::string& newImg);
};
