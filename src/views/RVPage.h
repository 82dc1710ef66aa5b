#pragma once
#include "core/RVArgReader.h"
#include "platform/scene/Container.h"

// Base of the full-screen pages and the HUD. The argument map belongs to the subclass.
class RVPage : public platform::Container {
public:
    explicit RVPage(const RVArgs& args = {});
    // Every element keeps its place against the screen's edges or centre when the window changes size.
    void layoutScreen(const platform::ScreenChange& change, platform::Vec2 shifted) override;
};
