#pragma once
#include "core/RVArgReader.h"
#include "platform/scene/Container.h"
#include "platform/scene/ScreenLayout.h"

// Base of the full-screen pages and the HUD. The argument map belongs to the subclass.
class RVPage : public platform::Container {
public:
    explicit RVPage(const RVArgs& args = {});
    // A page that does not lay itself out keeps each element against the screen's edges or centre.
    void layoutScreen(const platform::ScreenSize& size) override;

protected:
    platform::GuessedLayout _guessed;
};
