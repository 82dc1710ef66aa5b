#pragma once
#include <memory>
#include <string>

#include "platform/scene/Container.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

// The bar hanging from the screen's top edge, as wide as the screen, that a screen's title stands on.
class RVTitleBar : public platform::NineSliceSprite {
public:
    RVTitleBar();
    void layoutScreen(const platform::ScreenSize& size) override;
};

// A screen's title, centred on the title bar in the bar's brown.
class RVMenuTitle : public platform::Label {
public:
    explicit RVMenuTitle(const std::string& text = {});
    void layoutScreen(const platform::ScreenSize& size) override;
};

// The bar along the bottom edge, as wide as the screen, that holds a screen's bottom buttons.
class RVBottomBar : public platform::NineSliceSprite {
public:
    RVBottomBar();
    void layoutScreen(const platform::ScreenSize& size) override;
    // On a screen of that size: its lower edge, its upper edge and the y at which its buttons stand.
    static float bottom(const platform::ScreenSize& size);
    static float top(const platform::ScreenSize& size);
    static float buttonY(const platform::ScreenSize& size);
};

// The frame every menu screen starts with: a full-screen black backdrop, the title bar hanging from the
// top edge with its title, and the bar that holds a screen's bottom buttons. Each piece lays itself out
// for the screen's size.
struct RVMenuFrame {
    static std::shared_ptr<platform::Sprite> addBackdrop(platform::Container& menu, float alpha = 1);
    static std::shared_ptr<RVTitleBar> addTitleBar(platform::Container& menu);
    static std::shared_ptr<RVMenuTitle> addTitle(platform::Container& menu, const std::string& title);
    static std::shared_ptr<RVBottomBar> addBottomBar(platform::Container& menu);

    static constexpr float titleBarHeight = 14;
    static constexpr float bottomBarHeight = 28;
};
