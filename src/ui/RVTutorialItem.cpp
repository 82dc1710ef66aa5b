/*
 * Builds a tutorial banner from its step's text, keeps it laid out against the screen and its
 * target, animates it and filters touches. The constructor parses the text and does a first
 * layout; slideIn repeats that layout each time the banner appears, then starts the bar's slide
 * and the arrow's fade, which hands over to the pulse. Leaving the stage stops the pulse and gives
 * up the touches.
 */
#include "ui/RVTutorialItem.h"

#include "core/KWUtils.h"
#include "platform/scene/Scene.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVListItem.h"
#include "ui/RVTutorial.h"

namespace {

platform::TweenOptions linearThen(std::function<void()> done = nullptr) {
    platform::TweenOptions o;
    o.easing = platform::Easing::Linear;
    o.onComplete = std::move(done);
    return o;
}

}  // namespace

RVTutorialItem::RVTutorialItem(RVTutorialStep s, float x, float y, float width, float height)
    : RVTutorialItem(s, platform::Rect{x, y, width, height}) {}

RVTutorialItem::RVTutorialItem(RVTutorialStep s, const platform::Rect& rect) : step(s), item(rect) {
    _msgCont = addChild(std::make_shared<platform::Container>());
    _bar = platform::Sprite::create("white_pixel");
    _bar->setColor(platform::Color::bytes(59, 202, 56, 0.95f));
    _bar->setHeight(_barHeight);
    _msgCont->addChild(_bar);

    // Text that does not parse leaves the message blank and no arrow, so such a banner completes
    // on a tap.
    auto parts = parseTutorialStep(tutorialStepText(step));
    if (parts) {
        _msgPos = parts->position;
        _msg = parts->message;
    }
    _msgLbl = platform::Label::create("silkscreen", "");
    _msgCont->addChild(_msgLbl);

    if (parts && parts->hasArrow) {
        arrow = platform::Sprite::create("arrow");
        arrow->setAnchorX(1);
        _arrowOffset = {parts->dx, parts->dy};
        // Step angles turn clockwise; the scene turns counter-clockwise.
        arrow->setRotation(-parts->rot);
        arrow->setAlpha(0);
        addChild(arrow);
    }
    auto* scene = platform::Scene::current();
    const platform::ScreenSize size = scene ? scene->screen().size() : platform::ScreenSize{};
    layoutScreen(size);
    _msgCont->setX(-size.width);
}

// The target is asked once for the first rectangle. _target is still empty while the delegated
// constructor lays out, so that layout uses this rectangle rather than asking again.
RVTutorialItem::RVTutorialItem(RVTutorialStep s, Target target)
    : RVTutorialItem(s, target ? target().value_or(platform::Rect{}) : platform::Rect{}) {
    _target = std::move(target);
}

RVTutorialItem::Target RVTutorialItem::on(const std::shared_ptr<platform::Sprite>& sprite) {
    std::weak_ptr<platform::Sprite> seen = sprite;
    return [seen]() -> std::optional<platform::Rect> {
        if (auto s = seen.lock()) return SpriteExtension::GlobalRect(*s);
        return std::nullopt;
    };
}

// The row is kept as a bare pointer, so its life token is checked before each use; once the token
// has expired the pointer is not followed and the banner keeps its last rectangle.
RVTutorialItem::Target RVTutorialItem::on(const RVListItem& row) {
    std::weak_ptr<void> life = row.lifeToken();
    const RVListItem* seen = &row;
    return [seen, life]() -> std::optional<platform::Rect> {
        if (life.expired()) return std::nullopt;
        return seen->GlobalRect();
    };
}

RVTutorialItem::Target RVTutorialItem::on(const std::shared_ptr<RVButton>& button) {
    return button ? on(button->sprite()) : Target();
}

void RVTutorialItem::layoutScreen(const platform::ScreenSize& size) {
    if (_target)
        if (const auto r = _target()) item = *r;
    if (arrow) arrow->setPosition(item.x + _arrowOffset.x, item.y + _arrowOffset.y);
    _bar->setWidth(2 * size.width);
    // Still sliding in: the slide ends where it would have.
    if (_msgCont->x() != 0 && _laidOutWidth > 0) _msgCont->setX(_msgCont->x() * size.width / _laidOutWidth);
    // Kept for the next resize, which scales a slide in progress: at x = -200 on a 400 wide
    // screen, a change to 600 gives -200 * 600 / 400 = -300. It must be stored after that scaling,
    // which needs the old width.
    _laidOutWidth = size.width;
    _msgLbl->setText(KWUtils::wrapString(_msg, size.width, 40, 1));
    if (_msgPos == "top")
        _msgCont->setY(size.halfHeight() - 15);
    else if (_msgPos == "bottom")
        _msgCont->setY(15 - size.halfHeight());
    else
        _msgCont->setY(0);
}

RVTutorialItem::~RVTutorialItem() {
    if (arrowPulse) arrowPulse->stop();
}

void RVTutorialItem::pointAtDialog(const RVDialog& dlg) {
    _dialog = &dlg;
    // The token goes with the pointer so that belongsTo does not take a new dialog at a reused
    // address for this one.
    _dialogLife = dlg.lifeToken();
}

void RVTutorialItem::slideIn() {
    auto* scene = platform::Scene::current();
    if (!scene) return;
    // From the start each time: a banner held back behind a dialog slides in again when it returns, laid
    // out for the screen as it is now.
    layoutScreen(scene->screen().size());
    _msgCont->setX(-scene->screen().width());
    if (arrowPulse) {
        arrowPulse->stop();
        arrowPulse.reset();
    }
    if (arrow) {
        arrow->setScale(1);
        arrow->setAlpha(0);
    }
    scene->tweens().to(_msgCont.get(), platform::TweenProperty::X, 0, 0.1f, linearThen());
    if (arrow) {
        // The fade can outlive the banner or end after it left the stage; the token covers the
        // first case and must be tested before onStage touches this object.
        std::weak_ptr<void> life = lifeToken();
        scene->tweens().to(arrow.get(), platform::TweenProperty::Alpha, 1, 0.3f, linearThen([this, life] {
                               if (!life.expired() && onStage()) startPulse();
                           }));
    }
}

void RVTutorialItem::startPulse() {
    auto* scene = platform::Scene::current();
    if (!scene || !arrow) return;
    arrowPulse = scene->tweens().chain();
    arrowPulse->then(arrow.get(), platform::TweenProperty::Scale, 1.1f, 0.5f, linearThen())
        .then(arrow.get(), platform::TweenProperty::Scale, 1.0f, 0.5f, linearThen())
        .repeat(platform::TweenChain::Repeat::Restart, -1);
    arrowPulse->start();
}

void RVTutorialItem::onAddedToStage() {
    if (auto* scene = platform::Scene::current()) scene->touches().addSingleTouchTarget(this);
    Container::onAddedToStage();
}

void RVTutorialItem::onRemovedFromStage() {
    if (arrowPulse) {
        arrowPulse->stop();
        arrowPulse.reset();
    }
    if (auto* scene = platform::Scene::current()) scene->touches().removeSingleTouchTarget(this);
    Container::onRemovedFromStage();
}

bool RVTutorialItem::HandleSingleTouchBegan(const platform::Touch& touch) {
    // The target's own rectangle lets the touch through to the control below.
    return !item.contains(touch.position);
}

void RVTutorialItem::HandleSingleTouchEnded(const platform::Touch&) {
    // Without an arrow there is no control to use, so lifting the touch is what completes the
    // step.
    if (!arrow) RVTutorial::CompleteCurrent();
}
