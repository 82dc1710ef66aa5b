/*
 * Acts out a rewarded video on a timer: start begins Loading, update moves on to Ready, show to
 * Opening, and later updates pass through Playing back to Loading. Time is only looked at in
 * update, so it must be called repeatedly for anything to advance.
 */
#include "platform/StandInAds.h"

#include "platform/Clock.h"
#include "platform/Services.h"

namespace platform {

double StandInAds::now() const {
    const Clock* c = services().clock;
    return c ? c->secondsSinceLaunch() : 0.0;
}

void StandInAds::setAvailable(bool available) {
    if (_available == available) return;
    _available = available;
    if (_listener.availabilityChanged) _listener.availabilityChanged(available);
}

void StandInAds::start(const std::string&, const std::vector<std::string>&) {
    ++_startCount;
    if (_started) return;
    _started = true;
    _state = State::Loading;
    _stateSince = now();
}

void StandInAds::show(const std::string& placement) {
    // A set _failNext wins over a ready video and is used up by this one call; the state stays as
    // it was, so the next show can succeed.
    if (!_failNext.empty() || !_available || _state != State::Ready) {
        const std::string error = _failNext.empty() ? "no video available" : _failNext;
        _failNext.clear();
        if (_listener.showFailed) _listener.showFailed(error);
        return;
    }
    _placement = placement;
    _state = State::Opening;
    _stateSince = now();
    setAvailable(false);
}

void StandInAds::update() {
    const double t = now();
    switch (_state) {
        case State::Loading:
            // The 1e-9 absorbs rounding when the wait is exactly reached.
            if (t - _stateSince + 1e-9 >= _script.availableAfter) {
                _state = State::Ready;
                setAvailable(true);
            }
            break;
        case State::Opening:
            _state = State::Playing;
            _stateSince = t;
            if (_listener.opened) _listener.opened();
            break;
        case State::Playing:
            if (t - _stateSince + 1e-9 >= _script.videoSeconds) {
                // Changed before the callbacks, so a handler that calls show at once gets
                // showFailed.
                _state = State::Loading;
                _stateSince = t;
                if (_listener.rewarded) _listener.rewarded(_placement);
                if (_listener.closed) _listener.closed();
            }
            break;
        default:
            break;
    }
}

}  // namespace platform
