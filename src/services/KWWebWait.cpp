#include "services/KWWebWait.h"

#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Services.h"

void KWWebWait::Start(const platform::WebRequestPtr& request, std::function<bool(platform::WebRequest&)> onStep) {
    if (!request || !onStep) return;
    auto* host = platform::services().host;
    if (!host) {
        // Without a frame loop nobody would step the routine: hand the request over when it is done.
        request->onDone = [step = std::move(onStep)](platform::WebRequest& r) { step(r); };
        return;
    }
    host->startRoutine([request, step = std::move(onStep)]() { return step(*request); });
}

void KWWebWait::WhenDone(const platform::WebRequestPtr& request, std::function<void(platform::WebRequest&)> onDone) {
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
