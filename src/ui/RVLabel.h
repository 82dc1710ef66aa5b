/*
 * Makes two labels behave as one text element: text and anchor setters write to both, while the
 * getters read mainLabel alone.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/scene/Container.h"
#include "platform/scene/Label.h"

// Upper-cased text in "silkscreen" over a dark copy one unit below (or above) it.
class RVLabel : public platform::Container {
public:
    explicit RVLabel(const std::string& text);
    RVLabel(const std::string& text, const platform::Color& mainColor, const platform::Color& shadowColor,
            bool shadowDown);

    // Text or anchors set directly on one of these labels leave the other behind; go through the
    // methods below.
    std::shared_ptr<platform::Label> mainLabel;
    std::shared_ptr<platform::Label> shadowLabel;

    void setShadowBelow(bool shadowDown);

    // Returns the upper-cased form, so it can differ from the string passed to setText.
    const std::string& text() const { return mainLabel->text(); }
    void setText(const std::string& value);

    float textWidth() const { return mainLabel->textRect().width; }
    platform::Rect textRect() const;

    void SetAnchor(float anchorX, float anchorY);
    float anchorX() const { return mainLabel->anchorX(); }
    float anchorY() const { return mainLabel->anchorY(); }
    void setAnchorX(float a);
    void setAnchorY(float a);

    const platform::Color& color() const { return mainLabel->color(); }
    // The shadow keeps the colour given at construction.
    void setColor(const platform::Color& c) { mainLabel->setColor(c); }
};
