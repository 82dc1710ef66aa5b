#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/Signal.h"

namespace platform {

class Node;

enum class TweenProperty { X, Y, Scale, ScaleX, ScaleY, Alpha, Rotation };

enum class Easing {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    SineIn,
    SineOut,
    SineInOut,
    BackIn,
    BackOut,
    ElasticOut,
    BounceOut,
};

// t in 0..1 to progress (0 at 0, 1 at 1; Back and Elastic overshoot on the way).
float applyEasing(Easing e, float t);

float tweenPropertyValue(const Node& node, TweenProperty p);
void setTweenPropertyValue(Node& node, TweenProperty p, float v);

// Optional settings of a tween: TweenOptions().withDelay(0.1f).withEasing(Easing::QuadOut).whenDone(fn).
struct TweenOptions {
    float delay = 0;               // seconds before the motion starts
    std::optional<Easing> easing;  // the tweener's default when empty
    std::function<void()> onComplete;

    TweenOptions() = default;
    // A bare completion callback converts, so to(node, p, v, t, [&] { ... }) reads plainly.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&>>>
    TweenOptions(F done) : onComplete(std::move(done)) {}
    TweenOptions& withDelay(float d) {
        delay = d;
        return *this;
    }
    TweenOptions& withEasing(Easing e) {
        easing = e;
        return *this;
    }
    TweenOptions& whenDone(std::function<void()> fn) {
        onComplete = std::move(fn);
        return *this;
    }
};

class Tweener;

// A sequence of tweens run one after another, optionally repeated. A single tween is a chain of one.
// Each step starts from the property's value when its delay ends.
class TweenChain : public Trackable, public std::enable_shared_from_this<TweenChain> {
public:
    enum class Repeat {
        None,
        Restart,   // each pass starts again from the values the first pass started from
        PingPong,  // passes run forwards, then backwards to the start values, and so on
    };

    // Adds a step; a chain that is running takes new steps at its end.
    TweenChain& then(Node* node, TweenProperty property, float target, float duration,
                     TweenOptions options = {});
    // count: passes after the first; -1 repeats without end.
    TweenChain& repeat(Repeat mode, int count = -1);
    // Called once when the last pass ends (never for an endless or stopped chain).
    TweenChain& onComplete(std::function<void()> fn);

    void start();
    // Stops where it stands; no completion is called.
    void stop();
    bool running() const { return _running; }

    // The node and property the current step animates (to replace it by a newer tween).
    bool animates(const Node* node, TweenProperty p) const;

private:
    friend class Tweener;
    explicit TweenChain(Tweener& owner);

    struct Step {
        Node* node = nullptr;
        std::weak_ptr<void> life;
        TweenProperty property = TweenProperty::X;
        float target = 0;
        float duration = 0;
        float delay = 0;
        Easing easing = Easing::Linear;
        std::function<void()> onComplete;
        float startValue = 0;  // captured on the first pass
    };

    void advance(double dt);
    void beginStep();
    bool nextStep();  // false when the chain has finished

    Tweener* _owner;
    std::weak_ptr<void> _ownerLife;
    std::vector<Step> _steps;
    Repeat _mode = Repeat::None;
    int _repeats = 0;
    int _pass = 0;
    bool _reverse = false;
    size_t _current = 0;
    double _elapsed = 0;
    bool _moving = false;  // the current step's delay is over and its start value taken
    float _from = 0, _to = 0;
    bool _running = false;
    std::function<void()> _onComplete;
};

using TweenChainPtr = std::shared_ptr<TweenChain>;

// Runs the tweens and chains of the scene; driven by the frame time.
class Tweener : public Trackable {
public:
    // Starts a tween of one property. A newer tween on the same node and property replaces the running
    // one without its completion.
    TweenChainPtr to(Node* node, TweenProperty property, float target, float duration,
                     TweenOptions options = {});
    // A new, empty chain; add steps with then() and start() it.
    TweenChainPtr chain();

    void stop(const Node* node, TweenProperty property);
    void stopAll(const Node* node);
    bool isTweening(const Node* node, TweenProperty property) const;

    void setDefaultEasing(Easing e) { _defaultEasing = e; }
    Easing defaultEasing() const { return _defaultEasing; }

    void advance(double dt);
    void clear();
    size_t runningCount() const;

private:
    friend class TweenChain;
    void _started(const TweenChainPtr& chain);
    void _claim(TweenChain* chain, const Node* node, TweenProperty p);

    std::vector<TweenChainPtr> _chains;
    Easing _defaultEasing = Easing::Linear;
};

}  // namespace platform
