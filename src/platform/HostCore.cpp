/*
 * Drives the root, the stage, persistent objects and routines through one frame in a fixed order.
 * beginFrame does everything up to the picture; finishFrame draws it, runs the end-of-frame work
 * and clears the input, so the two go in pairs, as runFrame calls them. Work added while its own
 * queue is running waits for the next frame, since each queue is swapped out, or its length taken,
 * first. Only the posted queue is locked; the rest expects the game thread.
 */
#include "platform/HostCore.h"

#include <SDL.h>

#include "platform/Services.h"
#include "platform/StandIns.h"
#include "platform/Web.h"

namespace platform {

HostCore::HostCore() = default;

HostCore::~HostCore() {
    // A host installed later than this one stays in place; the pointer is put back only while it
    // still names this object.
    if (_installed && services().host == this) services().host = _previousHost;
}

PersistentObject* HostCore::findPersistent(const std::string& name) {
    auto it = _persistent.find(name);
    return it == _persistent.end() ? nullptr : it->second.get();
}

PersistentObject* HostCore::addPersistent(const std::string& name, std::unique_ptr<PersistentObject> obj) {
    // A taken name keeps its first object; the new one is destroyed with the parameter.
    if (PersistentObject* existing = findPersistent(name)) return existing;
    if (!obj) return nullptr;
    PersistentObject* raw = obj.get();
    _persistent.emplace(name, std::move(obj));
    // The map owns the object and nothing is ever erased from it, so this raw pointer stays good.
    // Updates follow the order of adding, not of names.
    _persistentOrder.push_back(raw);
    return raw;
}

void HostCore::startRoutine(Routine routine) {
    if (routine) _routines.push_back(std::move(routine));
}

void HostCore::post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard<std::mutex> lock(_postMutex);
    _posted.push_back(std::move(work));
}

void HostCore::atEndOfFrame(std::function<void()> work) {
    if (work) _endOfFrame.push_back(std::move(work));
}

void HostCore::drainPosted() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        work.swap(_posted);
    }
    // Run outside the lock, so that work may call post itself without deadlocking.
    for (auto& w : work) w();
}

void HostCore::startApp() {
    if (!_installed) {
        _previousHost = services().host;
        services().host = this;
        _installed = true;
    }
    if (_started) return;
    _started = true;
    if (_app) _app->start();
}

void HostCore::pauseApp(bool paused) {
    if (RewardedAds* ads = services().ads) ads->onPause(paused);
    if (_app) _app->pause(paused);
}

void HostCore::resizeApp(int pixelWidth, int pixelHeight) {
    _redraw = true;
    if (_stage) _stage->resize(pixelWidth, pixelHeight);
    // Before the start only the stage hears of the size.
    if (_started && _app) _app->resized(pixelWidth, pixelHeight);
}

void HostCore::focusApp(bool focused) {
    if (_app) _app->focus(focused);
}

bool HostCore::runFrame(const FrameInput& input, double dt, SDL_Renderer* renderer) {
    beginFrame(input, dt);
    return finishFrame(renderer);
}

void HostCore::beginFrame(const FrameInput& input, double dt) {
    if (!_started) startApp();
    drainPosted();
    if (Web* web = services().web) web->poll();
    if (RewardedAds* ads = services().ads) ads->poll();

    _input = input;
    if (_stage) _stage->dispatch(_input);
    if (_app) _app->frame();

    // Objects added during this loop get their first update next frame.
    const size_t persistentNow = _persistentOrder.size();
    // By index, because an update that adds an object can reallocate the vector.
    for (size_t i = 0; i < persistentNow; ++i) _persistentOrder[i]->update();

    // Routines started while these run take their first step next frame.
    std::vector<Routine> running;
    running.swap(_routines);
    std::vector<Routine> keep;
    for (auto& r : running) {
        if (!r()) keep.push_back(std::move(r));
    }
    // With A, B and C running, B finishing and A starting D, the next frame runs A, C, D.
    keep.insert(keep.end(), std::make_move_iterator(_routines.begin()),
                std::make_move_iterator(_routines.end()));
    _routines.swap(keep);

    if (_stage) _stage->advance(dt);
}

bool HostCore::finishFrame(SDL_Renderer* renderer) {
    bool drawn = false;
    if (_stage) {
        // Work at the end of the frame may read the screen back, which must then hold this frame.
        if (renderer) drawn = _stage->draw(renderer, _redraw || !_endOfFrame.empty());
    } else if (renderer) {
        drawWithoutStage(renderer);
        drawn = true;
    }
    // A frame without a renderer leaves the request standing for the first one that can draw.
    if (renderer) _redraw = false;

    std::vector<std::function<void()>> endWork;
    endWork.swap(_endOfFrame);
    for (auto& w : endWork) w();

    if (_stage) _stage->endFrame();
    _input = FrameInput{};
    ++_frames;
    return drawn;
}

void HostCore::drawWithoutStage(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}

}  // namespace platform
