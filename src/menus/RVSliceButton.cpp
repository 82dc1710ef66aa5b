/*
 * Draws a stretchable picture that acts as a push button. While on stage it is registered with the
 * current scene for single touches; a touch beginning on it tints the picture with downColor, and
 * letting go over it raises SignalRelease. The tint is the visible pressed state, so release and
 * cancel both restore upColor.
 */
#include "menus/RVSliceButton.h"

#include "platform/scene/Scene.h"
#include "ui/KWSoundManager.h"

RVSliceButton::RVSliceButton(const std::string& element, float width, float height, float insetTop,
                             float insetRight, float insetBottom, float insetLeft) {
    _bg = std::make_shared<platform::NineSliceSprite>(element, width, height, insetTop, insetRight,
                                                      insetBottom, insetLeft);
    _bg->setColor(upColor);
    addChild(_bg);
}

void RVSliceButton::SetLabel(const std::string& fontName, const std::string& text,
                             const platform::Color& color) {
    // The old label leaves first, so a repeated call replaces the text instead of drawing over it.
    if (_label) removeChild(_label.get());
    _label = addChild(platform::Label::create(fontName, text));
    _label->setColor(color);
}

void RVSliceButton::onAddedToStage() {
    Container::onAddedToStage();
    if (auto* scene = platform::Scene::current()) scene->touches().addSingleTouchTarget(this);
}

void RVSliceButton::onRemovedFromStage() {
    Container::onRemovedFromStage();
    if (auto* scene = platform::Scene::current()) scene->touches().removeSingleTouchTarget(this);
}

bool RVSliceButton::inside(const platform::Touch& touch, float grow) const {
    return _bg->textureRect().grown(grow).contains(_bg->globalToLocal(touch.position));
}

bool RVSliceButton::HandleSingleTouchBegan(const platform::Touch& touch) {
    // The press must begin within the exact rectangle, while moving and releasing allow 10 units
    // of slack, so a finger slipping just past the edge still clicks.
    if (!visible() || !enabled || !inside(touch, 0)) return false;
    _bg->setColor(downColor);
    if (!clickSound.empty()) KWSoundManager::PlaySound(clickSound);
    return true;
}

void RVSliceButton::HandleSingleTouchMoved(const platform::Touch& touch) {
    _bg->setColor(inside(touch, 10) ? downColor : upColor);
}

void RVSliceButton::HandleSingleTouchEnded(const platform::Touch& touch) {
    _bg->setColor(upColor);
    if (inside(touch, 10)) SignalRelease.raise(this);
}

void RVSliceButton::HandleSingleTouchCanceled(const platform::Touch&) { _bg->setColor(upColor); }
