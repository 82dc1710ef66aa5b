#pragma once
#include "platform/scene/Container.h"
#include "platform/scene/ScreenLayout.h"

class RVDialog;

// Base of the full-screen pages and the HUD. What a page is shown for belongs to the subclass.
class RVPage : public platform::Container {
public:
    RVPage() = default;
    // The answer to the new railroad's congratulations, on the page it was placed on: a station takes the
    // tutorial on from there; other pages do nothing.
    virtual void HandleStartTut38(RVDialog* dlg);
    // A page that does not lay itself out keeps each element against the screen's edges or centre.
    void layoutScreen(const platform::ScreenSize& size) override;

protected:
    platform::GuessedLayout _guessed;
};
