/*
 * Declares a button that owns its picture and optional caption as child nodes and passes itself to
 * SignalRelease, so one handler can tell several buttons apart.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/Signal.h"
#include "platform/scene/Container.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

// A button of any width: its picture is drawn sliced so the edges keep their look, tinted while pressed.
class RVSliceButton : public platform::Container {
public:
    RVSliceButton(const std::string& element, float width, float height, float insetTop, float insetRight,
                  float insetBottom, float insetLeft);

    platform::Signal<RVSliceButton*> SignalRelease;
    // Read at construction and on touch events, so a new value shows at the next such event.
    platform::Color upColor{1, 1, 1, 1};
    platform::Color downColor{0.5f, 0.5f, 0.5f, 1};
    // An empty name makes the press silent.
    std::string clickSound = "menuClick";
    // Checked when a touch begins, not when it ends.
    bool enabled = true;

    const std::shared_ptr<platform::NineSliceSprite>& sprite() const { return _bg; }
    // Null until SetLabel has been called.
    const std::shared_ptr<platform::Label>& label() const { return _label; }
    float width() const { return _bg->width(); }
    float height() const { return _bg->height(); }
    // A centred caption; replaces the previous one.
    void SetLabel(const std::string& fontName, const std::string& text, const platform::Color& color);

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch& touch) override;
    void HandleSingleTouchMoved(const platform::Touch& touch) override;
    void HandleSingleTouchEnded(const platform::Touch& touch) override;
    void HandleSingleTouchCanceled(const platform::Touch& touch) override;

private:
    // Tests in the picture's own coordinates; grow widens its rectangle before the comparison.
    bool inside(const platform::Touch& touch, float grow) const;

    std::shared_ptr<platform::NineSliceSprite> _bg;
    std::shared_ptr<platform::Label> _label;
};
