#include "views/RVPage.h"

#include "platform/scene/ScreenLayout.h"

RVPage::RVPage(const RVArgs&) {}

void RVPage::layoutScreen(const platform::ScreenSize& size) { _guessed.apply(*this, size); }
