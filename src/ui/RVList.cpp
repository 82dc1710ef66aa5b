/*
 * Stacks rows downwards and scrolls them by moving the list's own y, which rests between 0 and
 * scrollLimit(). nextItem is the bottom edge of the last row, where the next one starts. Touch
 * moves and the wheel shift y at once and leave their speed in _dragVel, which update() turns into
 * a glide on later frames, or replaces with a spring outside the range. _dragLength sums the
 * movement since the touch began and decides at its end whether it was a tap.
 */
#include "ui/RVList.h"

#include <algorithm>
#include <cmath>

#include "platform/Host.h"
#include "platform/Services.h"
#include "platform/scene/Scene.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"

namespace {

float halfScreenHeight() {
    auto* scene = platform::Scene::current();
    return scene ? scene->screen().halfHeight() : 0;
}

bool sameSign(float a, float b) { return (a < 0 && b < 0) || (a == 0 && b == 0) || (a > 0 && b > 0); }

}  // namespace

RVList::RVList() = default;

void RVList::layoutScreen(const platform::ScreenSize& size) {
    if (!_items.empty()) {
        float top = size.halfHeight() - marginTop;
        // Rows are placed by their centres: with a half height of 240, marginTop 40 and two rows
        // of 60, top starts at 200, the centres land at 170 and 110, and nextItem becomes 80.
        for (const auto& item : _items) {
            const float h = item->itemRect.height;
            item->setY(top - h / 2);
            top -= h;
        }
        nextItem = top;
    }
    Container::layoutScreen(size);
}

RVList::~RVList() {
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVList::HandleUpdate);
}

void RVList::addItem(const std::shared_ptr<RVListItem>& item) {
    if (!item) return;
    // An empty list starts again from the screen's top, whatever nextItem held before.
    const float top = _items.empty() ? halfScreenHeight() - marginTop : nextItem;
    const float h = item->itemRect.height;
    item->setY(top - h / 2);
    nextItem = top - h;
    item->drawItem();
    _items.push_back(item);
    addChild(item);
}

void RVList::removeItem(const RVListItem* item) {
    auto it = std::find_if(_items.begin(), _items.end(), [&](const auto& r) { return r.get() == item; });
    if (it == _items.end()) return;
    const float h = (*it)->itemRect.height;
    // Holds the row through removeChild, since erasing drops the list's own reference.
    auto keep = *it;
    it = _items.erase(it);
    removeChild(keep.get());
    for (; it != _items.end(); ++it) (*it)->setY((*it)->y() + h);
    nextItem += h;
}

float RVList::scrollLimit() const {
    const float b = paddingBottom > 0 ? paddingBottom : marginBottom;
    const float H = halfScreenHeight();
    // For a half height of 240, a bottom margin of 40 and nextItem -400, the limit is 200:
    // scrolled that far, the last row ends at -200, 40 above the screen's bottom edge.
    return std::fabs(nextItem) > std::fabs(H - b) ? std::fabs(nextItem - (b - H)) : 0;
}

void RVList::HandleUpdate() {
    auto* scene = platform::Scene::current();
    auto* host = platform::services().host;
    float wheel = host ? host->input().wheel : 0.0f;
    // While a banner shows, the wheel may act only where a touch may: on the banner's target.
    if (wheel != 0 && RVTutorial::_currentTutorial) {
        // A nonzero wheel implies a host, so the pointer needs no second check here.
        const auto& in = host->input();
        const bool onTarget = scene && in.wheelPx >= 0 && in.wheelPy >= 0 &&
                              RVTutorial::_currentTutorial->item.contains(
                                  scene->screen().pixelToStage({in.wheelPx, in.wheelPy}));
        if (!onTarget) wheel = 0;
    }
    update(scene ? float(scene->frameTime()) : 0.0f, wheel);
}

void RVList::update(float dt, float wheel) {
    const float maxY = scrollLimit();
    if (!_isDragging) {
        // The glide loses an eighth of its speed per call, independent of dt.
        _dragVel *= 0.875f;
        float step;
        // The top spring acts past the top only: one below the title bar's margin would pull every
        // wheel step and short drag from the top straight back.
        if (y() < 0)
            step = (0 - y()) / 10 * dt;
        else if (y() > maxY)
            step = (maxY - y()) / 10 * dt;
        else
            step = _dragVel * dt;
        // The factor 60 makes a 1/60 s frame the unit: at y -50 the spring then moves the list 5,
        // a tenth of the way back.
        setY(y() + step * 60);
    }
    if (wheel != 0) {
        float v = wheel * -8;
        // Movement in the same direction is averaged with the old speed, while a reversal counts
        // in full. A wheel step of 8 on a speed of 4 gives 6.
        if (sameSign(v, _dragVel)) v = _dragVel + (v - _dragVel) * 0.5f;
        _dragVel = v;
        _dragLength += std::fabs(v);
        setY(y() + v);
    }
}

void RVList::onAddedToStage() {
    if (auto* scene = platform::Scene::current()) {
        // The flag keeps HandleUpdate from being added twice, which would run the scrolling twice
        // per frame.
        if (!_subscribed) {
            scene->SignalEnterFrame.add(this, &RVList::HandleUpdate);
            _subscribed = true;
        }
        scene->touches().addSingleTouchTarget(this);
    }
    Container::onAddedToStage();
}

void RVList::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current()) {
        if (_subscribed) scene->SignalEnterFrame.remove(this, &RVList::HandleUpdate);
        scene->touches().removeSingleTouchTarget(this);
    }
    _subscribed = false;
    Container::onRemovedFromStage();
}

bool RVList::HandleSingleTouchBegan(const platform::Touch& touch) {
    if (_items.empty()) return false;
    const platform::Vec2 local = globalToLocal(touch.position);
    // Rows are centred on x 0, so this is the first row's left edge; a touch further left, or in
    // the bottom margin, is not claimed. Only the left side is tested.
    if (local.x < -_items.front()->itemRect.width / 2) return false;
    if (touch.position.y < -(halfScreenHeight() - marginBottom)) return false;
    // Putting a finger down stops a running glide and starts the tap measurement afresh.
    _dragVel = 0;
    _dragLength = 0;
    _dragStart = touch.position;
    return true;
}

void RVList::HandleSingleTouchMoved(const platform::Touch& touch) {
    // The tutorial keeps the list where its banner points.
    if (RVTutorial::CurrentStep() != RVTutorialStep::None) return;
    // While this is set, update() applies neither glide nor springs.
    _isDragging = true;
    float d = touch.position.y - _dragStart.y;
    if (sameSign(d, _dragVel)) d = _dragVel + (d - _dragVel) * 0.5f;
    _dragVel = d;
    _dragLength += std::fabs(d);
    setY(y() + d);
    // Each move is measured from the previous one, not from where the touch began.
    _dragStart = touch.position;
}

void RVList::HandleSingleTouchEnded(const platform::Touch& touch) {
    // The length adds up absolute steps, so a drag out and back to the same spot is no tap.
    if (std::fabs(_dragLength) < _dragThreshold) {
        // Copied: a tap handler may rebuild or remove rows.
        auto rows = _items;
        for (const auto& row : rows) {
            const platform::Vec2 p = row->globalToLocal(touch.position);
            if (row->itemRect.contains(p)) {
                SignalItemTap.raise(row.get(), p);
                break;
            }
        }
    }
    _isDragging = false;
}

void RVList::HandleSingleTouchCanceled(const platform::Touch&) { _isDragging = false; }
