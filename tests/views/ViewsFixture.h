#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/RVSeededRandom.h"
#include "core/model/RVEngineInfo.h"
#include "game/RVGame.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestServices.h"
#include "ui/KWSoundManager.h"

// The game's assets and new-game world on a 480 x 320 scene with fake services. Frames move the fake
// clock with them, as the headless host does.
class ViewsTest : public ::testing::Test {
protected:
    ViewsTest() {
        KWSoundManager::Shutdown();
        RVEngineInfo::ClearCache();
        EXPECT_TRUE(platform::TextureCache::instance().loadAtlas("Atlases/game"));
        EXPECT_TRUE(platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1));
        EXPECT_TRUE(game.LoadStartModel());
        RVSeededRandom::general() = RVSeededRandom(7);
        RVSeededRandom::engine() = RVSeededRandom(8);
    }
    ~ViewsTest() override { KWSoundManager::Shutdown(); }

    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            services.clock.setFrameTime(dt);
            fx.frame(dt);
            services.clock.advance(dt);
        }
    }

    platform::Stage& stage() { return fx.stage(); }

    // Names of the pictures of a node's sprite children, in drawing order.
    static std::vector<std::string> elementNames(const platform::Container& node) {
        std::vector<std::string> names;
        for (const auto& child : node.children())
            if (auto* s = dynamic_cast<const platform::Sprite*>(child.get()))
                names.push_back(s->element() ? s->element()->name : "?");
        return names;
    }

    std::vector<std::string> effects() const { return services.audio.effects(); }

    platform::testing::TestServices services;
    platform::testing::SceneFixture fx{480, 320, 1};
    RVGame game;
};
