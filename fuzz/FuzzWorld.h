#pragma once
// What the fuzz targets share: the fake services on the game's assets, with chosen resources replaced
// by the fuzzer's bytes, and abort() for a broken promise so the fuzzer reports it with the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/testing/TestServices.h"

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The assets, except the paths given text of the fuzzer's making.
class OverlayResources : public platform::Resources {
public:
    explicit OverlayResources(const platform::Resources* base) : _base(base) {}
    std::map<std::string, std::string> texts;
    std::optional<std::string> text(const std::string& path) const override {
        if (auto it = texts.find(path); it != texts.end()) return it->second;
        return _base->text(path);
    }
    std::optional<std::vector<uint8_t>> bytes(const std::string& path) const override {
        if (auto it = texts.find(path); it != texts.end())
            return std::vector<uint8_t>(it->second.begin(), it->second.end());
        return _base->bytes(path);
    }

private:
    const platform::Resources* _base;
};

struct Services {
    Services() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
    platform::testing::TestServices services{RAILVANE_ASSETS_DIR};
    // Tables cache what they read per resources object: two overlays taken in turn make every input a
    // fresh read.
    OverlayResources overlays[2] = {OverlayResources(&services.resources),
                                    OverlayResources(&services.resources)};
    int turn = 0;

    // Installs an overlay serving these texts over the assets, and returns it.
    OverlayResources& overlay(std::map<std::string, std::string> texts) {
        turn ^= 1;
        overlays[turn].texts = std::move(texts);
        platform::services().resources = &overlays[turn];
        return overlays[turn];
    }
};

}  // namespace fuzz

#include "game/RVGame.h"
#include "platform/testing/HeadlessHost.h"
#include "support/GameState.h"
#include "ui/RVDialogQueue.h"

namespace fuzz {

// A headless game on the fake services, for the readers that fill the world model.
struct ModelWorld : Services {
    struct NullApp : platform::HostApp {
        void start() override {}
        void frame() override {}
        void pause(bool) override {}
        void focus(bool) override {}
    };
    platform::testing::HeadlessHost host{services.clock, 320, 200};
    NullApp app;
    std::unique_ptr<RVGame> game;

    ModelWorld() { host.start(app); }

    // A new game object over cleared class-level state, as if the program had just started.
    RVGame& fresh() {
        game.reset();
        std::make_shared<RVDialogQueue>().reset();
        resetGameState();
        game = std::make_unique<RVGame>();
        return *game;
    }
};

}  // namespace fuzz
