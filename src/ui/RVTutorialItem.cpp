#include "ui/RVTutorialItem.h"

#include "core/KWUtils.h"
#include "platform/scene/Scene.h"
#include "ui/RVDialog.h"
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
    auto* scene = platform::Scene::current();
    const float screenW = scene ? scene->screen().width() : 0;
    const float halfH = scene ? scene->screen().halfHeight() : 0;

    _msgCont = addChild(std::make_shared<platform::Container>());
    _bar = platform::Sprite::create("white_pixel");
    _bar->setColor(platform::Color::bytes(59, 202, 56, 0.95f));
    _bar->setWidth(2 * screenW);
    _bar->setHeight(_barHeight);
    _msgCont->addChild(_bar);
    _msgCont->setX(-screenW);

    auto parts = parseTutorialStep(tutorialStepText(step));
    if (parts) {
        _msgPos = parts->position;
        _msg = parts->message;
    }
    _msgLbl = platform::Label::create("silkscreen", KWUtils::wrapString(_msg, screenW, 40, 1));
    _msgCont->addChild(_msgLbl);

    if (_msgPos == "top")
        _msgCont->setY(halfH - 15);
    else if (_msgPos == "bottom")
        _msgCont->setY(15 - halfH);
    else
        _msgCont->setY(0);

    if (parts && parts->hasArrow) {
        arrow = platform::Sprite::create("arrow");
        arrow->setAnchorX(1);
        arrow->setPosition(item.x + parts->dx, item.y + parts->dy);
        // Step angles turn clockwise; the scene turns counter-clockwise.
        arrow->setRotation(-parts->rot);
        arrow->setAlpha(0);
        addChild(arrow);
    }
}

void RVTutorialItem::layoutScreen(const platform::ScreenSize& size) {
    const auto c = _guessed.change(size);
    if (!c) return;
    const platform::ScreenChange change = *c;
    if (item.width > 0 || item.height > 0) {
        if (!_targetAnchored) {
            _targetAnchors = platform::inferAnchors(item, change.oldWidth, change.oldHeight);
            _targetAnchored = true;
        }
        const platform::Vec2 d = platform::shiftOf(item, _targetAnchors, change);
        item.x += d.x;
        item.y += d.y;
        if (arrow) arrow->setPosition(arrow->x() + d.x, arrow->y() + d.y);
    }
    _bar->setWidth(2 * change.newWidth);
    // Still sliding in: the slide ends where it would have.
    if (_msgCont->x() != 0) _msgCont->setX(_msgCont->x() * change.newWidth / change.oldWidth);
    _msgLbl->setText(KWUtils::wrapString(_msg, change.newWidth, 40, 1));
    if (_msgPos == "top")
        _msgCont->setY(change.newHeight / 2 - 15);
    else if (_msgPos == "bottom")
        _msgCont->setY(15 - change.newHeight / 2);
}

RVTutorialItem::~RVTutorialItem() {
    if (arrowPulse) arrowPulse->stop();
}

void RVTutorialItem::pointAtDialog(const RVDialog& dlg) {
    _dialog = &dlg;
    _dialogLife = dlg.lifeToken();
}

void RVTutorialItem::slideIn() {
    auto* scene = platform::Scene::current();
    if (!scene) return;
    // From the start each time: a banner held back behind a dialog slides in again when it returns.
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
    if (!arrow) RVTutorial::CompleteCurrent();
}
