#pragma once
#include "platform/scene/Container.h"

// The frame every menu screen starts with: a full-screen black backdrop and the title bar hanging
// from the top edge.
struct RVMenuFrame {
    static void addBackdrop(platform::Container& menu);
    static void addTitleBar(platform::Container& menu);
};
