#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Container.h"
#include "platform/scene/ScreenLayout.h"

// Base of every full-screen menu: it claims every touch that reaches it, so nothing below is touched.
class RVMenu : public platform::Container {
public:
    // The argument map every menu is built from (text keys, values of any type); the base reads none.
    explicit RVMenu(const std::map<std::string, std::any>& args = {});

    // Places a node by a rule of the screen's size (rule(node, size)): now, and again whenever the size
    // changes, for as long as the node lives. Rules run in the order given, so a rule may read where an
    // earlier one put its node. Gives the node back.
    template <class N, class Rule>
    std::shared_ptr<N> place(const std::shared_ptr<N>& node, Rule rule) {
        std::weak_ptr<N> seen = node;
        auto apply = [seen, rule = std::move(rule)](const platform::ScreenSize& size) {
            const auto n = seen.lock();
            if (n) rule(*n, size);
            return n != nullptr;
        };
        apply(screenSize());
        _rules.push_back(std::move(apply));
        return node;
    }
    // The screen's size now (a default screen's without a scene).
    static platform::ScreenSize screenSize();

    // Runs the rules, then lets each child lay out what is inside it. A menu without rules does not lay
    // itself out yet and keeps each element against the screen's edges or centre.
    void layoutScreen(const platform::ScreenSize& size) override;
    void reanchorScreen(const platform::ScreenChange& change, platform::Vec2 shifted) override;
    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch&) override { return true; }
    void HandleSingleTouchMoved(const platform::Touch&) override {}
    void HandleSingleTouchEnded(const platform::Touch&) override {}
    void HandleSingleTouchCanceled(const platform::Touch&) override {}

protected:
    platform::GuessedLayout _guessed;

private:
    std::vector<std::function<bool(const platform::ScreenSize&)>> _rules;
};
