/*
 * Declares a button built from one sprite, an optional caption and three signals. Owners listen to
 * SignalRelease for a tap; the touch handlers choose the look and the signal from the sprite's
 * local rectangle. Size is read from the sprite, while the anchors are kept here as well because
 * placing the caption needs them.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/Signal.h"
#include "platform/scene/Container.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

// A tappable picture: pressed look while a finger is on it, a click sound, and press/release signals.
class RVButton : public platform::Container {
public:
    explicit RVButton(const std::string& upImage);
    RVButton(const std::string& upImage, const std::string& downImage);
    RVButton(const std::string& upElementName, const std::optional<std::string>& downElementName,
             const std::optional<std::string>& soundName);

    // Each signal passes the button itself, so one handler can serve several buttons.
    platform::Signal<RVButton*> SignalPress;
    platform::Signal<RVButton*> SignalRelease;
    // Raised when the finger lifts beyond the grown area or the touch is cancelled.
    platform::Signal<RVButton*> SignalReleaseOutside;

    // How far the hit area grows on every side once a touch has begun.
    float expansionAmount = 10;
    // Consulted by the began, moved and ended handlers; it does not alter the button's look.
    bool enabled = true;

    float width() const { return _bg->width(); }
    float height() const { return _bg->height(); }
    const std::shared_ptr<platform::Sprite>& sprite() const { return _bg; }
    const std::shared_ptr<platform::Label>& label() const { return _label; }

    float anchorX() const { return _anchorX; }
    float anchorY() const { return _anchorY; }
    void setAnchorX(float a);
    void setAnchorY(float a);

    // A caption centred on the sprite, shown as written; replaces the previous one.
    void AddLabel(const std::string& fontName, const std::string& text, const platform::Color& color);

    void simulateTap();

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch& touch) override;
    void HandleSingleTouchMoved(const platform::Touch& touch) override;
    void HandleSingleTouchEnded(const platform::Touch& touch) override;
    void HandleSingleTouchCanceled(const platform::Touch& touch) override;

private:
    // In the sprite's local space, the same one toSprite converts to, so the two can be compared
    // directly.
    platform::Rect hitArea() const { return _bg->textureRect(); }
    platform::Vec2 toSprite(const platform::Touch& touch) const { return _bg->globalToLocal(touch.position); }
    void showPressed();
    void showUp();
    void centreLabel();

    platform::ElementPtr _upElement;
    // Null when the button has a single picture; showPressed and showUp then tint the sprite
    // instead of swapping it.
    platform::ElementPtr _downElement;
    std::shared_ptr<platform::Sprite> _bg;
    std::optional<std::string> _soundName;
    // Null until AddLabel is called, so label() must be checked before use.
    std::shared_ptr<platform::Label> _label;
    platform::Color _downColor{0.5f, 0.5f, 0.5f, 1};
    platform::Color _upColor{1, 1, 1, 1};
    float _anchorX = 0.5f;
    float _anchorY = 0.5f;
};
