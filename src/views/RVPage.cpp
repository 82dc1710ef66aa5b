/*
 * Answers a window resize by passing the page itself to platform::reanchorChildren.
 */
#include "views/RVPage.h"

#include "platform/scene/ScreenLayout.h"

RVPage::RVPage(const RVArgs&) {}

void RVPage::layoutScreen(const platform::ScreenChange& change, platform::Vec2 shifted) {
    platform::reanchorChildren(*this, change, shifted);
}
