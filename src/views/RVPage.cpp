#include "views/RVPage.h"

#include "platform/scene/ScreenLayout.h"

void RVPage::HandleStartTut38(RVDialog*) {}

void RVPage::layoutScreen(const platform::ScreenChange& change, platform::Vec2 shifted) {
    platform::reanchorChildren(*this, change, shifted);
}
