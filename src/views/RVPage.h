#pragma once
#include "platform/scene/Container.h"

class RVDialog;

// Base of the full-screen pages and the HUD. What a page is shown for belongs to the subclass, and so
// is the layout: each page places its parts for the screen's size in its layoutScreen.
class RVPage : public platform::Container {
public:
    RVPage() = default;
    // The answer to the new railroad's congratulations, on the page it was placed on: a station takes the
    // tutorial on from there; other pages do nothing.
    virtual void HandleStartTut38(RVDialog* dlg);
};
