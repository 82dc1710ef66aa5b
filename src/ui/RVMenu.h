#pragma once
#include <any>
#include <map>
#include <string>

#include "platform/scene/Container.h"
#include "platform/scene/ScreenLayout.h"

// Base of every full-screen menu: it claims every touch that reaches it, so nothing below is touched.
class RVMenu : public platform::Container {
public:
    // The argument map every menu is built from (text keys, values of any type); the base reads none.
    explicit RVMenu(const std::map<std::string, std::any>& args = {});

    // A menu that does not lay itself out keeps each element against the screen's edges or centre.
    void layoutScreen(const platform::ScreenSize& size) override;
    void reanchorScreen(const platform::ScreenChange& change, platform::Vec2 shifted) override;
    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch&) override { return true; }
    void HandleSingleTouchMoved(const platform::Touch&) override {}
    void HandleSingleTouchEnded(const platform::Touch&) override {}
    void HandleSingleTouchCanceled(const platform::Touch&) override {}

protected:
    platform::GuessedLayout _guessed;
};
