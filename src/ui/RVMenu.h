#pragma once
#include <any>
#include <map>
#include <string>

#include "platform/scene/Container.h"

// The argument map every page and menu is built from.
using RVArgs = std::map<std::string, std::any>;

// Base of every full-screen menu: it claims every touch that reaches it, so nothing below is touched.
class RVMenu : public platform::Container {
public:
    explicit RVMenu(const RVArgs& args = {});

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch&) override { return true; }
    void HandleSingleTouchMoved(const platform::Touch&) override {}
    void HandleSingleTouchEnded(const platform::Touch&) override {}
    void HandleSingleTouchCanceled(const platform::Touch&) override {}
};
