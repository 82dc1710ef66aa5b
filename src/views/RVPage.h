#pragma once
#include "core/RVArgReader.h"
#include "platform/scene/Container.h"

// Base of the full-screen pages and the HUD. The argument map belongs to the subclass, and so is the
// layout: each page places its parts for the screen's size in its layoutScreen.
class RVPage : public platform::Container {
public:
    explicit RVPage(const RVArgs& args = {});
};
