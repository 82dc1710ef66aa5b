/*
 * Keeps a row's content fitted to its width: the placing function is stored and run at once, then
 * run again when a layout brings a different width.
 */
#include "menus/RVWideRow.h"

#include <utility>

RVWideRow::RVWideRow(const std::string& bgImage, std::any itemObj)
    : RVListItem(bgImage, std::move(itemObj), 0.0f) {}

void RVWideRow::placeContent(std::function<void(float rowWidth)> place) {
    _place = std::move(place);
    if (_place) _place(itemRect.width);
}

void RVWideRow::layoutScreen(const platform::ScreenSize& size) {
    if (itemRect.width != size.width) {
        setWidth(size.width);
        if (_place) _place(size.width);
    }
    RVListItem::layoutScreen(size);
}
