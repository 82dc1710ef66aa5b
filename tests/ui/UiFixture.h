/*
 * Common ground for the UI tests: a small scene with the game's atlas and font, on top of fake
 * services. The constructor swaps in resources that answer audio requests with a stub before the
 * assets are loaded, and tests then advance time with frames() and send touches with down(),
 * move() and up().
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/Services.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestServices.h"
#include "ui/KWSoundManager.h"

// The game's assets, except that every "Audio/..." is a short WAV, so clicks are heard whatever sounds exist.
class SoundingResources : public platform::Resources {
public:
    // Keeps only a reference, so the wrapped resources must outlive this object.
    explicit SoundingResources(const platform::Resources& inner) : _inner(inner) {}
    std::optional<std::string> text(const std::string& path) const override { return _inner.text(path); }
    std::optional<std::vector<uint8_t>> bytes(const std::string& path) const override {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (path.rfind("Audio/", 0) == 0) {
            // The four zero bytes are made with an explicit length because a string literal would
            // end at the first of them. The result is a 16-byte header with no sound data.
            const std::string wav = std::string("RIFF") + std::string(4, '\0') + "WAVEfmt ";
            return std::vector<uint8_t>(wav.begin(), wav.end());
        }
        return _inner.bytes(path);
    }

private:
    const platform::Resources& _inner;
};

// The game's atlas and font on a 480 x 320 scene with fake services.
class UiTest : public ::testing::Test {
protected:
    UiTest() : sounding(services.resources), fx(480, 320, 1) {
        platform::services().resources = &sounding;
        KWSoundManager::Shutdown();
        EXPECT_TRUE(platform::TextureCache::instance().loadAtlas("Atlases/game"));
        EXPECT_TRUE(platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1));
    }
    ~UiTest() override { KWSoundManager::Shutdown(); }

    // The default step is one frame at 60 per second; a larger one covers the same time in fewer
    // frames.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) fx.frame(dt);
    }
    void down(platform::Vec2 p) { fx.touch(platform::TouchEvent::Phase::Began, p); }
    void move(platform::Vec2 p) { fx.touch(platform::TouchEvent::Phase::Moved, p); }
    void up(platform::Vec2 p) { fx.touch(platform::TouchEvent::Phase::Ended, p); }

    // The order of these members matters: the wrapper refers to the resources inside services, so
    // services must be built first and destroyed last.
    platform::testing::TestServices services;
    SoundingResources sounding;
    platform::testing::SceneFixture fx;
};
