#pragma once
#include "platform/scene/Container.h"

// Base of every full-screen menu: it claims every touch that reaches it, so nothing below is touched. A
// menu whose look depends on the screen's size places those parts in its layoutScreen.
class RVMenu : public platform::Container {
public:
    RVMenu() = default;

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch&) override { return true; }
    void HandleSingleTouchMoved(const platform::Touch&) override {}
    void HandleSingleTouchEnded(const platform::Touch&) override {}
    void HandleSingleTouchCanceled(const platform::Touch&) override {}
};
