#include "views/RVPage.h"

#include "platform/scene/ScreenLayout.h"

void RVPage::HandleStartTut38(RVDialog*) {}

void RVPage::layoutScreen(const platform::ScreenSize& size) { _guessed.apply(*this, size); }
