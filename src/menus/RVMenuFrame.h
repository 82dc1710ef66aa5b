#pragma once
#include <memory>
#include <string>

#include "platform/scene/Container.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "ui/RVMenu.h"

// The frame every menu screen starts with: a full-screen black backdrop, the title bar hanging from the
// top edge with its title, and the bar that holds a screen's bottom buttons.
struct RVMenuFrame {
    static std::shared_ptr<platform::Sprite> addBackdrop(platform::Container& menu, float alpha = 1);
    // Laid out with the menu for the screen's size.
    static std::shared_ptr<platform::NineSliceSprite> addTitleBar(RVMenu& menu);
    // The title on the bar, in the bar's brown.
    static std::shared_ptr<platform::Label> addTitle(RVMenu& menu, const std::string& title);
    static std::shared_ptr<platform::NineSliceSprite> addBottomBar(RVMenu& menu);
    // The y at which a bottom bar's buttons stand on a screen of that size.
    static float bottomButtonY(const platform::ScreenSize& size);

    static constexpr float titleBarHeight = 14;
    static constexpr float bottomBarHeight = 28;
};
