/*
 * Holds started requests in a list until something ends them: poll answers those that matched a
 * rule, complete and fail end one by hand, and cancel withdraws one. The rule is chosen and copied
 * at start, so rules added later do not touch requests already waiting. Each path takes the
 * request off the list before calling finish.
 */
#include "platform/testing/FakeWeb.h"

#include <algorithm>

namespace platform::testing {

WebRequestPtr FakeWeb::start(WebRequestPtr request) {
    _all.push_back(request);
    Active a;
    a.request = request;
    // The first rule whose prefix begins the URL wins. A once rule is used up here, not when its
    // reply is delivered.
    for (auto it = _rules.begin(); it != _rules.end(); ++it) {
        if (request->url.rfind(it->urlPrefix, 0) == 0) {
            a.scripted = true;
            a.rule = *it;
            a.pollsLeft = it->delayPolls;
            if (it->once) _rules.erase(it);
            break;
        }
    }
    _active.push_back(std::move(a));
    return request;
}

void FakeWeb::cancel(const WebRequestPtr& request) {
    if (!request || request->isDone()) return;
    _active.erase(
        std::remove_if(_active.begin(), _active.end(), [&](const Active& a) { return a.request == request; }),
        _active.end());
    request->cancelled = true;
    request->error = "cancelled";
    request->finish();
}

void FakeWeb::poll() {
    std::vector<Active> due;
    for (auto it = _active.begin(); it != _active.end();) {
        // A delay of 0 is due at the first poll, 2 at the third. Requests without a rule never
        // count down.
        if (it->scripted && it->pollsLeft-- <= 0) {
            due.push_back(std::move(*it));
            it = _active.erase(it);
        } else {
            ++it;
        }
    }
    // Replies run after the walk over _active, so a handler may start a request; that one waits
    // for the next poll.
    for (auto& a : due) {
        // A handler outranks an error, and an error outranks status and body.
        if (a.rule.handler) {
            a.rule.handler(*a.request);
        } else if (!a.rule.error.empty()) {
            a.request->error = a.rule.error;
        } else {
            a.request->status = a.rule.status;
            a.request->body = a.rule.body;
        }
        a.request->finish();
    }
}

std::vector<WebRequestPtr> FakeWeb::pending() const {
    std::vector<WebRequestPtr> out;
    for (const auto& a : _active) out.push_back(a.request);
    return out;
}

void FakeWeb::complete(const WebRequestPtr& request, int status, const std::string& body) {
    auto it =
        std::find_if(_active.begin(), _active.end(), [&](const Active& a) { return a.request == request; });
    // A request no longer waiting keeps the result it has.
    if (it == _active.end()) return;
    _active.erase(it);
    request->status = status;
    request->body = body;
    request->finish();
}

void FakeWeb::fail(const WebRequestPtr& request, const std::string& error) {
    auto it =
        std::find_if(_active.begin(), _active.end(), [&](const Active& a) { return a.request == request; });
    if (it == _active.end()) return;
    _active.erase(it);
    request->error = error.empty() ? "failed" : error;
    request->finish();
}

}  // namespace platform::testing
