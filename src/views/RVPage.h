#pragma once
#include "platform/scene/Container.h"

class RVDialog;

// Base of the full-screen pages and the HUD. What a page is shown for belongs to the subclass.
class RVPage : public platform::Container {
public:
    RVPage() = default;
    // The answer to the new railroad's congratulations, on the page it was placed on: a station takes the
    // tutorial on from there; other pages do nothing.
    virtual void HandleStartTut38(RVDialog* dlg);
    // Every element keeps its place against the screen's edges or centre when the window changes size.
    void layoutScreen(const platform::ScreenChange& change, platform::Vec2 shifted) override;
};
