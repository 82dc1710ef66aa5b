/*
 * Builds the title bar, title and bottom bar of a menu screen and fits them to its size. Positions
 * count from the screen's centre with y upwards, so the top edge is at halfHeight and the bottom
 * edge at minus halfHeight. Each constructor runs its own layoutScreen, so a piece is already
 * placed when the add functions hand it to the menu.
 */
#include "menus/RVMenuFrame.h"

#include <memory>

#include "platform/scene/Scene.h"
#include "ui/RVBackdrop.h"
#include "ui/RVShell.h"

RVTitleBar::RVTitleBar()
    : platform::NineSliceSprite("title_bar", 0, RVMenuFrame::titleBarHeight, 0, 1, 0, 1) {
    // With the anchor on the upper edge, y can simply be the screen's top; the width of 0 given
    // above lasts only until layoutScreen.
    setAnchorY(1);
    layoutScreen(shell().screen().size());
}

void RVTitleBar::layoutScreen(const platform::ScreenSize& size) {
    setWidth(size.width);
    setY(size.halfHeight());
}

RVMenuTitle::RVMenuTitle(const std::string& text) : platform::Label("silkscreen", text) {
    setColor(platform::Color::bytes(69, 56, 34));
    layoutScreen(shell().screen().size());
}

void RVMenuTitle::layoutScreen(const platform::ScreenSize& size) {
    setPosition(0, size.halfHeight() - RVMenuFrame::titleBarHeight * 0.5f);
}

RVBottomBar::RVBottomBar()
    : platform::NineSliceSprite("station_focus_bottom_bg", 0, RVMenuFrame::bottomBarHeight, 0, 3, 0, 3) {
    setAnchorY(0);
    layoutScreen(shell().screen().size());
}

void RVBottomBar::layoutScreen(const platform::ScreenSize& size) {
    setWidth(size.width);
    setY(bottom(size));
}

// The bar's lower edge stays 13 points above the screen's. For a half height of 160 it is at -147,
// the upper edge at -119 and the buttons at -134.
float RVBottomBar::bottom(const platform::ScreenSize& size) { return 13 - size.halfHeight(); }

float RVBottomBar::top(const platform::ScreenSize& size) {
    return bottom(size) + RVMenuFrame::bottomBarHeight;
}

float RVBottomBar::buttonY(const platform::ScreenSize& size) {
    return bottom(size) + RVMenuFrame::bottomBarHeight * 0.5f - 1;
}

std::shared_ptr<platform::Sprite> RVMenuFrame::addBackdrop(platform::Container& menu, float alpha) {
    return menu.addChild(RVBackdrop::create(alpha));
}

std::shared_ptr<RVTitleBar> RVMenuFrame::addTitleBar(platform::Container& menu) {
    return menu.addChild(std::make_shared<RVTitleBar>());
}

std::shared_ptr<RVMenuTitle> RVMenuFrame::addTitle(platform::Container& menu, const std::string& title) {
    return menu.addChild(std::make_shared<RVMenuTitle>(title));
}

std::shared_ptr<RVBottomBar> RVMenuFrame::addBottomBar(platform::Container& menu) {
    return menu.addChild(std::make_shared<RVBottomBar>());
}
