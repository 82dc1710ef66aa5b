/*
 * Draws a text as two upper-case labels, a shadow and a main one, and passes text and anchor
 * changes to both so that they stay aligned.
 */
#include "ui/RVLabel.h"

#include "platform/Text.h"

namespace {
constexpr const char* kFont = "silkscreen";
}

RVLabel::RVLabel(const std::string& text) : RVLabel(text, {1, 1, 1, 1}, {0, 0, 0, 0.25f}, true) {}

RVLabel::RVLabel(const std::string& text, const platform::Color& mainColor,
                 const platform::Color& shadowColor, bool shadowDown) {
    const std::string upper = platform::toUpper(text);
    shadowLabel = addChild(platform::Label::create(kFont, upper));
    mainLabel = addChild(platform::Label::create(kFont, upper));
    mainLabel->setColor(mainColor);
    shadowLabel->setColor(shadowColor);
    setShadowBelow(shadowDown);
}

void RVLabel::setShadowBelow(bool shadowDown) {
    shadowLabel->setX(0);
    // The shadow sits one unit off the main label, at y -1 when below and 1 when above.
    shadowLabel->setY(shadowDown ? -1.0f : 1.0f);
}

void RVLabel::setText(const std::string& value) {
    const std::string upper = platform::toUpper(value);
    shadowLabel->setText(upper);
    mainLabel->setText(upper);
}

// The main label's rectangle, shifted by its position into this node's coordinates; the shadow's
// extra unit is not counted.
platform::Rect RVLabel::textRect() const {
    platform::Rect r = mainLabel->textRect();
    r.x += mainLabel->x();
    r.y += mainLabel->y();
    return r;
}

void RVLabel::SetAnchor(float ax, float ay) {
    shadowLabel->setAnchor(ax, ay);
    mainLabel->setAnchor(ax, ay);
}

// The other axis is read back from the main label, so changing one leaves it as it was.
void RVLabel::setAnchorX(float a) { SetAnchor(a, mainLabel->anchorY()); }
void RVLabel::setAnchorY(float a) { SetAnchor(mainLabel->anchorX(), a); }
