#pragma once
#include <any>
#include <map>
#include <string>

#include "platform/scene/Container.h"

// Base of every full-screen menu: it claims every touch that reaches it, so nothing below is touched. A
// menu whose look depends on the screen's size places those parts in its layoutScreen.
class RVMenu : public platform::Container {
public:
    // The argument map every menu is built from (text keys, values of any type); the base reads none.
    explicit RVMenu(const std::map<std::string, std::any>& args = {});

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch&) override { return true; }
    void HandleSingleTouchMoved(const platform::Touch&) override {}
    void HandleSingleTouchEnded(const platform::Touch&) override {}
    void HandleSingleTouchCanceled(const platform::Touch&) override {}
};
