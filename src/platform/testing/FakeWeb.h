#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Web.h"

namespace platform::testing {

// A web layer answering from a script. A request takes the first rule whose URL prefix it starts with
// (a "once" rule is used up); it is answered after that many poll() calls (0: on the next poll).
// A request no rule matches stays pending until the test calls complete() or fail().
class FakeWeb : public Web {
public:
    struct Rule {
        std::string urlPrefix;
        int status = 200;
        std::string body;
        std::string error;  // non-empty: no reply, the transport failed with this text
        int delayPolls = 0;
        bool once = false;
        // When set, makes the reply from the request: fills status and body (or error) itself.
        std::function<void(WebRequest&)> handler;
    };

    void add(Rule rule) { _rules.push_back(std::move(rule)); }
    void reply(const std::string& urlPrefix, int status, const std::string& body, int delayPolls = 0) {
        add(rule(urlPrefix, status, body, {}, delayPolls, false));
    }
    void replyOnce(const std::string& urlPrefix, int status, const std::string& body, int delayPolls = 0) {
        add(rule(urlPrefix, status, body, {}, delayPolls, true));
    }
    // No reply: the transport fails with this text (connection refused, time-out ...).
    void failWith(const std::string& urlPrefix, const std::string& error, int delayPolls = 0) {
        add(rule(urlPrefix, 0, {}, error, delayPolls, false));
    }
    void respond(const std::string& urlPrefix, std::function<void(WebRequest&)> handler, int delayPolls = 0) {
        Rule r;
        r.urlPrefix = urlPrefix;
        r.delayPolls = delayPolls;
        r.handler = std::move(handler);
        add(std::move(r));
    }
    void clearRules() { _rules.clear(); }
    static Rule rule(const std::string& urlPrefix, int status, const std::string& body,
                     const std::string& error, int delayPolls, bool once) {
        Rule r;
        r.urlPrefix = urlPrefix;
        r.status = status;
        r.body = body;
        r.error = error;
        r.delayPolls = delayPolls;
        r.once = once;
        return r;
    }

    void cancel(const WebRequestPtr& request) override;
    void poll() override;
    size_t activeCount() const override { return _active.size(); }

    // Every request made, in order, finished or not.
    const std::vector<WebRequestPtr>& requests() const { return _all; }
    std::vector<WebRequestPtr> pending() const;
    void complete(const WebRequestPtr& request, int status, const std::string& body);
    void fail(const WebRequestPtr& request, const std::string& error);

private:
    struct Active {
        WebRequestPtr request;
        bool scripted = false;
        Rule rule;
        int pollsLeft = 0;
    };
    WebRequestPtr start(WebRequestPtr request) override;
    std::vector<Rule> _rules;
    std::vector<Active> _active;
    std::vector<WebRequestPtr> _all;
};

}  // namespace platform::testing
