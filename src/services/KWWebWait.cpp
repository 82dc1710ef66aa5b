/*
 * Steps a web request once per frame until its callback is finished with it or the time limit has
 * passed, and checks what replies bring. WhenDone is Start with a step that ignores the request
 * until it is done, so both share one deadline and one way of timing out. ReadObject and Keepable
 * are then used on the finished request's body and on single values from it.
 */
#include "services/KWWebWait.h"

#include <cstdio>

#include "core/StringExtension.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Services.h"

double KWWebWait::Now() {
    auto* clock = platform::services().clock;
    return clock ? clock->secondsSinceLaunch() : 0;
}

void KWWebWait::Start(const platform::WebRequestPtr& request,
                      std::function<bool(platform::WebRequest&)> onStep) {
    if (!request || !onStep) return;
    auto* host = platform::services().host;
    if (!host) {
        // Without a frame loop nobody would step the routine: hand the request over when it is done
        // (the web layer's own limit ends it).
        request->onDone = [step = std::move(onStep)](platform::WebRequest& r) { step(r); };
        return;
    }
    const double deadline = Now() + TimeLimit;
    host->startRoutine([request, deadline, step = std::move(onStep)]() {
        // isDone is asked first, so a reply that is in by the frame of the deadline still counts
        // as an answer.
        if (!request->isDone() && Now() >= deadline) {
            if (auto* web = platform::services().web) web->cancel(request);
            request->timedOut = true;
            request->error = "timed out";
        }
        // Whatever the web layer did, the routine ends here once the time is up.
        if (request->timedOut && !request->isDone()) request->finish();
        // The step runs before the time-out is looked at, so the callback sees the timed-out
        // request once; after that the routine ends even if the step returns false.
        return step(*request) || request->timedOut;
    });
}

void KWWebWait::WhenDone(const platform::WebRequestPtr& request,
                         std::function<void(platform::WebRequest&)> onDone) {
    Start(request, [done = std::move(onDone)](platform::WebRequest& r) {
        if (!r.isDone()) return false;
        done(r);
        return true;
    });
}

bool KWWebWait::ReadObject(const platform::WebRequest& request, platform::Json& out) {
    if (!request.ok() || request.body.empty()) return false;
    auto parsed = platform::Json::parse(request.body);
    if (!parsed || !parsed->isObject()) return false;
    out = std::move(*parsed);
    return true;
}

bool KWWebWait::Keepable(const std::string& value, const char* field, bool rawInSave) {
    const char* why = nullptr;
    // The size is in bytes, and a value of exactly MaxKeptLength still passes.
    if (value.size() > MaxKeptLength)
        why = "it is too long";
    else if (rawInSave && !StringExtension::IsBlockSafe(value))
        why = "it holds a character the save text uses as a separator";
    if (!why) return true;
    std::fprintf(stderr, "railvane: %s refused: %s\n", field, why);
    return false;
}
