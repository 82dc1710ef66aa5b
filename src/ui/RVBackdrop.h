#pragma once
#include <memory>

#include "platform/scene/Sprite.h"

// The black layer over the whole screen behind a menu or the dialogs, opaque or see-through: twice the
// screen's size each way and centred on it, so it covers the screen at any size.
class RVBackdrop : public platform::Sprite {
public:
    explicit RVBackdrop(float alpha = 1);
    static std::shared_ptr<RVBackdrop> create(float alpha = 1) { return std::make_shared<RVBackdrop>(alpha); }

    void layoutScreen(const platform::ScreenSize& size) override;
};
