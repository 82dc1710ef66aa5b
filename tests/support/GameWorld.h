#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/RVSeededRandom.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVYard.h"
#include "platform/scene/Label.h"
#include "support/GameFixture.h"
#include "ui/RVMenuContainer.h"
#include "views/RVHudPage.h"

// The real game booted on the headless host (a 320 x 180 screen at any display scale) from the new-game
// block: trains 1 (engine 2) and 2 (engine 1) standing in city 52, 3,500 coins, an empty yard. The
// tutorial is done unless a test says otherwise.
class GameWorld : public GameFixture {
protected:
    explicit GameWorld(bool tutorialDone = true, int pixelWidth = 640, int pixelHeight = 360) {
        TouchScreenKeyboard::handheldOverride = false;
        std::string b = newGameBlock();
        if (tutorialDone) {
            std::string all;
            for (int i = 1; i <= 42; ++i) all += (i > 1 ? "," : "") + std::to_string(i);
            const auto at = b.find("[tut][tut]");
            if (at != std::string::npos) b.replace(at, 10, "[tut]" + all + "[tut]");
        }
        start(b, true, pixelWidth, pixelHeight);
        step(30);
        drainDialogs();
    }

    // A screen built from what it is built from (its parameters, an argument map, or nothing), pushed.
    template <class M, class... A>
    std::shared_ptr<M> push(const A&... args) {
        auto m = std::make_shared<M>(args...);
        menus().addMenu(m, true);
        step(2);
        return m;
    }

    std::string dialogText() {
        RVDialog* d = RVDialogQueue::currentDialog();
        return d ? d->_msg : std::string("<none>");
    }
    // Answers the dialog shown (0 first button, 1 second) and lets the next one come up.
    void answer(int idx) {
        RVDialog* d = RVDialogQueue::currentDialog();
        ASSERT_NE(d, nullptr);
        if (idx == 0)
            d->button1Clicked(nullptr);
        else
            d->button2Clicked(nullptr);
        step(12);
    }
    void drainDialogs() {
        for (int i = 0; i < 20 && RVDialogQueue::currentDialog(); ++i) answer(0);
    }

    // A tap on a node's centre, through the host's input.
    void tap(const platform::Node& node) {
        const platform::Vec2 g = node.localToGlobal({0, 0});
        host->tapStage(g.x, g.y);
        step(3);
    }

    static std::string labelText(const platform::Node* n) {
        if (auto* l = dynamic_cast<const RVLabel*>(n)) return l->text();
        if (auto* l = dynamic_cast<const platform::Label*>(n)) return l->text();
        return {};
    }
    // The texts of a container's labels, in child order.
    static std::vector<std::string> labels(const platform::Container& c) {
        std::vector<std::string> out;
        for (const auto& ch : c.children())
            if (auto t = labelText(ch.get()); !t.empty()) out.push_back(t);
        return out;
    }

    bool saveShot(const std::string& name) {
        step(1);
        return host->saveScreenshot(std::string(RV_BINARY_DIR) + "/" + name + ".png");
    }
};
