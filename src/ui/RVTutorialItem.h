#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Container.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Tween.h"
#include "ui/RVTutorialStep.h"

class RVButton;
class RVDialog;
class RVListItem;

// One tutorial banner: a green bar with the step's message and, for most steps, a pulsing arrow at the
// control to use next. While shown it swallows every touch outside that control.
class RVTutorialItem : public platform::Container {
public:
    // The target's rectangle in stage coordinates (lower left corner, size); all zero for no target.
    RVTutorialItem(RVTutorialStep step, float x, float y, float width, float height);
    RVTutorialItem(RVTutorialStep step, const platform::Rect& rect);
    // Where the target stands now (stage coordinates), asked again whenever the banner is laid out, so the
    // arrow follows its control to wherever the screen's layout puts it; none keeps the last place.
    using Target = std::function<std::optional<platform::Rect>()>;
    RVTutorialItem(RVTutorialStep step, Target target);
    // The global rectangle of a sprite (SpriteExtension::GlobalRect) or of a list row, while it lives.
    static Target on(const std::shared_ptr<platform::Sprite>& sprite);
    static Target on(const RVListItem& row);
    // A button's picture; none without the button.
    static Target on(const std::shared_ptr<RVButton>& button);
    ~RVTutorialItem() override;

    RVTutorialStep step;
    platform::Rect item;
    std::string _msg;
    std::string _msgPos;
    std::shared_ptr<platform::Label> _msgLbl;
    float _barHeight = 30;
    std::shared_ptr<platform::Container> _msgCont;
    std::shared_ptr<platform::Sprite> _bar;
    std::shared_ptr<platform::Sprite> arrow;
    platform::TweenChainPtr arrowPulse;

    // Points the banner at a button of this dialog: it shows only while that dialog is the one on screen.
    void pointAtDialog(const RVDialog& dlg);
    bool pointsAtDialog() const { return _dialog != nullptr; }
    bool belongsTo(const RVDialog* dlg) const { return dlg && dlg == _dialog && !_dialogLife.expired(); }

    // The arrow at the target where it stands now; the bar and its text across the screen's width.
    void layoutScreen(const platform::ScreenSize& size) override;

    // The slide-in, started whenever the banner comes on screen.
    void slideIn();

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch& touch) override;
    void HandleSingleTouchEnded(const platform::Touch& touch) override;

private:
    void startPulse();

    const RVDialog* _dialog = nullptr;
    std::weak_ptr<void> _dialogLife;
    Target _target;
    platform::Vec2 _arrowOffset;
    float _laidOutWidth = 0;
};
