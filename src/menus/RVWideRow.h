#pragma once
#include <any>
#include <functional>
#include <string>

#include "ui/RVListItem.h"

// A list row as wide as the screen. Its hit rectangle and picture follow the screen's width, and what
// it shows is placed for the row's width by the function its owner gives, now and whenever the width
// changes.
class RVWideRow : public RVListItem {
public:
    RVWideRow(const std::string& bgImage, std::any itemObj);

    void placeContent(std::function<void(float rowWidth)> place);
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    std::function<void(float)> _place;
};
