/*
 * Moves node properties over time through chains of steps that run one after another. Starting a
 * chain lists it with its Tweener, whose advance passes each frame's time to the running chains; a
 * chain reads the property when a step's delay is over, blends it through the easing and writes it
 * back. A step that begins stops other chains working on the same property, so the latest one
 * wins. Stopping only drops a flag, and the list is swept at the end of Tweener::advance.
 */
#include "platform/scene/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"

namespace platform {

float applyEasing(Easing e, float t) {
    constexpr float pi = 3.14159265358979f;
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
        case Easing::Linear:
            return t;
        case Easing::QuadIn:
            return t * t;
        case Easing::QuadOut:
            return t * (2 - t);
        case Easing::QuadInOut:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Easing::CubicIn:
            return t * t * t;
        case Easing::CubicOut: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Easing::CubicInOut:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Easing::SineIn:
            return 1 - std::cos(t * pi / 2);
        case Easing::SineOut:
            return std::sin(t * pi / 2);
        case Easing::SineInOut:
            return -(std::cos(pi * t) - 1) / 2;
        // Dips below 0 before it rises: t = 0.5 gives about -0.088, so the property first moves
        // away from its target.
        case Easing::BackIn: {
            const float s = 1.70158f;
            return t * t * ((s + 1) * t - s);
        }
        case Easing::BackOut: {
            const float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Easing::ElasticOut:
            // The formula gives about 1.0005 at t = 1, so the ends are returned exactly.
            if (t == 0 || t == 1) return t;
            return std::pow(2.f, -10 * t) * std::sin((t - 0.075f) * (2 * pi) / 0.3f) + 1;
        // Four parabolas that meet at 1, the floor of the bounce. At t = 1/d the first gives 1,
        // and the second gives 0.25 + 0.75 = 1.
        case Easing::BounceOut: {
            const float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) {
                t -= 1.5f / d;
                return n * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return n * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }
    return t;
}

float tweenPropertyValue(const Node& n, TweenProperty p) {
    switch (p) {
        case TweenProperty::X:
            return n.x();
        case TweenProperty::Y:
            return n.y();
        case TweenProperty::Scale:
            // One number stands for both axes: with scaleX 2 and scaleY 1, a Scale tween starts
            // both from 2.
            return n.scaleX();
        case TweenProperty::ScaleX:
            return n.scaleX();
        case TweenProperty::ScaleY:
            return n.scaleY();
        case TweenProperty::Alpha:
            return n.alpha();
        case TweenProperty::Rotation:
            return n.rotation();
    }
    return 0;
}

void setTweenPropertyValue(Node& n, TweenProperty p, float v) {
    switch (p) {
        case TweenProperty::X:
            n.setX(v);
            break;
        case TweenProperty::Y:
            n.setY(v);
            break;
        case TweenProperty::Scale:
            n.setScale(v);
            break;
        case TweenProperty::ScaleX:
            n.setScaleX(v);
            break;
        case TweenProperty::ScaleY:
            n.setScaleY(v);
            break;
        case TweenProperty::Alpha:
            n.setAlpha(v);
            break;
        case TweenProperty::Rotation:
            n.setRotation(v);
            break;
    }
}

// Scale touches both axes, so it competes with either axis alone.
static bool sameProperty(TweenProperty a, TweenProperty b) {
    if (a == b) return true;
    auto axis = [](TweenProperty p) {
        return p == TweenProperty::Scale || p == TweenProperty::ScaleX || p == TweenProperty::ScaleY;
    };
    // ScaleX and ScaleY do not compete, so two chains may drive one axis each.
    return axis(a) && axis(b) && (a == TweenProperty::Scale || b == TweenProperty::Scale);
}

TweenChain::TweenChain(Tweener& owner) : _owner(&owner), _ownerLife(owner.lifeToken()) {}

TweenChain& TweenChain::then(Node* node, TweenProperty property, float target, float duration,
                             TweenOptions options) {
    Step s;
    s.node = node;
    // A null node leaves the token empty, which counts as expired, so advance ends the chain on
    // reaching this step.
    if (node) s.life = node->lifeToken();
    s.property = property;
    s.target = target;
    s.duration = std::max(0.f, duration);
    s.delay = std::max(0.f, options.delay);
    s.easing = options.easing.value_or(_ownerLife.expired() ? Easing::Linear : _owner->defaultEasing());
    s.onComplete = std::move(options.onComplete);
    _steps.push_back(std::move(s));
    return *this;
}

// The count is of passes after the first: 2 gives three in all, and a negative count repeats until
// stopped.
TweenChain& TweenChain::repeat(Repeat mode, int count) {
    _mode = mode;
    _repeats = mode == Repeat::None ? 0 : count;
    return *this;
}

TweenChain& TweenChain::onComplete(std::function<void()> fn) {
    _onComplete = std::move(fn);
    return *this;
}

// Needs a chain held by a shared_ptr, as Tweener::chain returns it. Nothing moves yet, but rivals
// for the first step's property stop at once. A second call begins again from the first step.
void TweenChain::start() {
    if (_ownerLife.expired() || _steps.empty()) return;
    _running = true;
    _pass = 0;
    _reverse = false;
    _current = 0;
    _elapsed = 0;
    _moving = false;
    _owner->_started(shared_from_this());
    beginStep();
}

// The property stays where it is and no completion is called.
void TweenChain::stop() { _running = false; }

bool TweenChain::animates(const Node* node, TweenProperty p) const {
    // Only the current step counts; a later step competes when its own turn comes.
    if (!_running || _current >= _steps.size()) return false;
    const Step& s = _steps[_current];
    return s.node == node && !s.life.expired() && sameProperty(s.property, p);
}

void TweenChain::beginStep() {
    _elapsed = 0;
    _moving = false;
    const Step& s = _steps[_current];
    // The claim is made before the delay runs, so a waiting step already silences its rivals.
    if (!_ownerLife.expired()) _owner->_claim(this, s.node, s.property);
}

bool TweenChain::nextStep() {
    bool lastOfPass = _reverse ? _current == 0 : _current + 1 == _steps.size();
    if (!lastOfPass) {
        _current = _reverse ? _current - 1 : _current + 1;
        beginStep();
        return true;
    }
    // With PingPong and a count of 1 over steps A, B, the order is A, B, then B, A backwards, and
    // the chain ends.
    if (_mode == Repeat::None || (_repeats >= 0 && _pass >= _repeats)) return false;
    ++_pass;
    if (_mode == Repeat::PingPong) {
        _reverse = !_reverse;  // the turning step runs again the other way
    } else {
        _current = 0;
    }
    beginStep();
    return true;
}

void TweenChain::advance(double dt) {
    double remaining = dt;
    // A chain of zero-length steps must not spin for ever within one frame.
    size_t budget = 2 * _steps.size() + 2;
    while (_running && budget-- > 0) {
        Step& s = _steps[_current];
        if (s.life.expired()) {
            _running = false;
            return;
        }
        _elapsed += remaining;
        remaining = 0;
        if (_elapsed < s.delay) return;
        // Done once per step, after the delay, so the start value includes whatever changed the
        // node while the step waited.
        if (!_moving) {
            _moving = true;
            if (_reverse) {
                _from = tweenPropertyValue(*s.node, s.property);
                // Going back aims at the value stored in pass 0, when this step first ran forward.
                _to = s.startValue;
            } else {
                if (_pass == 0) {
                    s.startValue = tweenPropertyValue(*s.node, s.property);
                } else if (_mode == Repeat::Restart) {
                    setTweenPropertyValue(*s.node, s.property, s.startValue);
                }
                _from = tweenPropertyValue(*s.node, s.property);
                _to = s.target;
            }
        }
        double run = _elapsed - s.delay;
        // A zero duration skips the division and lands on the target directly.
        if (s.duration > 0 && run < s.duration) {
            float t = applyEasing(s.easing, float(run / s.duration));
            setTweenPropertyValue(*s.node, s.property, _from + (_to - _from) * t);
            return;
        }
        setTweenPropertyValue(*s.node, s.property, _to);
        // Time past the end goes to the next step: 0.5 spent on a step of 0.3 leaves 0.2, so
        // chains keep their total length at any frame rate.
        remaining = run - s.duration;
        // Held so a completion that drops the last reference to this chain cannot end it mid-call.
        auto self = shared_from_this();
        if (s.onComplete) {
            auto fn = s.onComplete;
            fn();
        }
        if (!_running) return;  // stopped or replaced by the completion
        if (!nextStep()) {
            _running = false;
            if (_onComplete) {
                auto fn = _onComplete;
                fn();
            }
            return;
        }
        // The next step takes over the property only when time is left for it.
        if (remaining <= 0) return;
    }
}

// The Tweener holds the chain only from start() on; until then the caller must keep the pointer.
TweenChainPtr Tweener::chain() { return TweenChainPtr(new TweenChain(*this)); }

TweenChainPtr Tweener::to(Node* node, TweenProperty property, float target, float duration,
                          TweenOptions options) {
    auto c = chain();
    c->then(node, property, target, duration, std::move(options));
    c->start();
    return c;
}

void Tweener::_started(const TweenChainPtr& c) {
    // A restarted chain may still be listed, and a second entry would advance it twice a frame.
    if (std::find(_chains.begin(), _chains.end(), c) == _chains.end()) _chains.push_back(c);
}

void Tweener::_claim(TweenChain* owner, const Node* node, TweenProperty p) {
    for (auto& c : _chains)
        if (c.get() != owner && c->animates(node, p)) c->stop();
}

void Tweener::stop(const Node* node, TweenProperty property) {
    for (auto& c : _chains)
        if (c->animates(node, property)) c->stop();
}

void Tweener::stopAll(const Node* node) {
    for (auto& c : _chains)
        for (auto& s : c->_steps)
            if (s.node == node) c->stop();
}

bool Tweener::isTweening(const Node* node, TweenProperty property) const {
    for (auto& c : _chains)
        if (c->animates(node, property)) return true;
    return false;
}

void Tweener::advance(double dt) {
    // Tweens started by a completion wait for the next frame.
    auto running = _chains;
    for (auto& c : running)
        if (c->running()) c->advance(dt);
    std::erase_if(_chains, [](const TweenChainPtr& c) { return !c->running(); });
}

void Tweener::clear() {
    for (auto& c : _chains) c->stop();
    _chains.clear();
}

size_t Tweener::runningCount() const {
    // Stopped chains stay listed until the next advance, so the size of the list would count too
    // many.
    return size_t(std::count_if(_chains.begin(), _chains.end(), [](auto& c) { return c->running(); }));
}

}  // namespace platform
