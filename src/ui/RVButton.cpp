/*
 * Turns single touches on a sprite into a pressed look, a click sound and signals. The button
 * registers as a touch target while it is on stage; a touch that begins on the sprite shows the
 * pressed look, later moves switch the look, and the end raises either SignalRelease or
 * SignalReleaseOutside. The sprite's local space is used for the hit tests, and both anchors are
 * passed on to it.
 */
#include "ui/RVButton.h"

#include "platform/scene/Scene.h"
#include "ui/KWSoundManager.h"

RVButton::RVButton(const std::string& upImage) : RVButton(upImage, std::nullopt, std::string("menuClick")) {}

RVButton::RVButton(const std::string& upImage, const std::string& downImage)
    : RVButton(upImage, std::optional<std::string>(downImage), std::string("menuClick")) {}

// An absent down element means the pressed look is a tint of the up picture; an absent sound name
// makes the button silent.
RVButton::RVButton(const std::string& upElementName, const std::optional<std::string>& downElementName,
                   const std::optional<std::string>& soundName)
    : _soundName(soundName) {
    auto& cache = platform::TextureCache::instance();
    _upElement = cache.elementOrImage(upElementName);
    if (downElementName) _downElement = cache.elementOrImage(*downElementName);
    _bg = std::make_shared<platform::Sprite>(_upElement);
    _bg->setAnchor(0.5f, 0.5f);
    _bg->setColor(_upColor);
    addChild(_bg);
}

void RVButton::setAnchorX(float a) {
    _anchorX = a;
    _bg->setAnchorX(a);
    if (_label) centreLabel();
}

void RVButton::setAnchorY(float a) {
    _anchorY = a;
    _bg->setAnchorY(a);
    if (_label) centreLabel();
}

void RVButton::centreLabel() {
    const float w = _bg->width(), h = _bg->height();
    // The offset from the anchor to the sprite's middle: at width 40, anchor 0 gives x 20, anchor
    // 0.5 gives 0 and anchor 1 gives -20.
    _label->setPosition(w * 0.5f - _anchorX * w, h * 0.5f - _anchorY * h);
}

void RVButton::AddLabel(const std::string& fontName, const std::string& text, const platform::Color& color) {
    if (_label) removeChild(_label.get());
    _label = addChild(platform::Label::create(fontName, text));
    _label->setColor(color);
    _label->setAnchor(0.5f, 0.5f);
    centreLabel();
}

// Raises the release signal alone: no press signal, sound or change of look, and no test of
// visible or enabled.
void RVButton::simulateTap() {
    if (!SignalRelease.empty()) SignalRelease.raise(this);
}

void RVButton::onAddedToStage() {
    Container::onAddedToStage();
    if (auto* scene = platform::Scene::current()) scene->touches().addSingleTouchTarget(this);
}

void RVButton::onRemovedFromStage() {
    Container::onRemovedFromStage();
    if (auto* scene = platform::Scene::current()) scene->touches().removeSingleTouchTarget(this);
}

void RVButton::showPressed() {
    if (_downElement)
        _bg->setElement(_downElement);
    else
        _bg->setColor(_downColor);
}

void RVButton::showUp() {
    if (_downElement)
        _bg->setElement(_upElement);
    else
        _bg->setColor(_upColor);
}

bool RVButton::HandleSingleTouchBegan(const platform::Touch& touch) {
    if (!visible() || !enabled) return false;
    // The first contact must hit the plain area; the grown one applies only to later moves and the
    // end, so a finger may drift a little without losing the tap.
    if (!hitArea().contains(toSprite(touch))) return false;
    showPressed();
    if (_soundName) KWSoundManager::PlaySound(*_soundName);
    SignalPress.raise(this);
    return true;
}

void RVButton::HandleSingleTouchMoved(const platform::Touch& touch) {
    if (!visible() || !enabled) return;
    if (hitArea().grown(expansionAmount).contains(toSprite(touch)))
        showPressed();
    else
        showUp();
}

void RVButton::HandleSingleTouchEnded(const platform::Touch& touch) {
    if (!visible() || !enabled) return;
    // The up look comes back before either signal, so a handler finds the button already released.
    showUp();
    if (hitArea().grown(expansionAmount).contains(toSprite(touch)))
        SignalRelease.raise(this);
    else
        SignalReleaseOutside.raise(this);
}

// A cancelled touch is reported as released outside, so it can't count as a tap. The enabled flag
// is not consulted here.
void RVButton::HandleSingleTouchCanceled(const platform::Touch&) {
    if (!visible()) return;
    showUp();
    SignalReleaseOutside.raise(this);
}
