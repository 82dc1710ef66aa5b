#include "menus/RVWideRow.h"

#include <utility>

RVWideRow::RVWideRow(const std::string& bgImage, std::any itemObj) : RVListItem(bgImage, std::move(itemObj), 0.0f) {}

void RVWideRow::placeContent(std::function<void(float rowWidth)> place) {
    _place = std::move(place);
    if (_place) _place(itemRect.width);
}

void RVWideRow::layoutScreen(const platform::ScreenSize& size) {
    if (itemRect.width != size.width) {
        itemRect.x = -size.width / 2;
        itemRect.width = size.width;
        if (_img && _img->contentWidth() > 0) _img->setScaleX(size.width / _img->contentWidth());
        if (_place) _place(size.width);
    }
    RVListItem::layoutScreen(size);
}
