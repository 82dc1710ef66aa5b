#pragma once
#include "core/RVArgReader.h"
#include "platform/scene/Container.h"

// Base of the full-screen pages and the HUD. The argument map belongs to the subclass.
class RVPage : public platform::Container {
public:
    explicit RVPage(const RVArgs& args = {});
};
