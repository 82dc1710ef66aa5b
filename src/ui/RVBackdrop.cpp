#include "ui/RVBackdrop.h"

#include "platform/scene/Scene.h"

RVBackdrop::RVBackdrop(float alpha) : platform::Sprite("white_pixel") {
    setColor({0, 0, 0, alpha});
    // No see-through texel: at full alpha it hides the page and the map under it, which are then not drawn.
    setOpaque(true);
    if (const auto* scene = platform::Scene::current()) layoutScreen(scene->screen().size());
}

void RVBackdrop::layoutScreen(const platform::ScreenSize& size) {
    setWidth(size.width * 2);
    setHeight(size.height * 2);
}
