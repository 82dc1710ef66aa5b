#pragma once
// The headless scene the screenshot tools draw in: a 480 x 320 stage at display scale 2 with the game
// atlas and font, the dialog stage and the tutorial stage above the main one, a fixed 60 Hz frame and
// PNG output that says what it wrote.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Screenshot.h"
#include "platform/scene/Stage.h"
#include "platform/scene/Texture.h"
#include "platform/testing/TestServices.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVTutorial.h"

struct ShotScene {
    static constexpr int kPixelW = 960, kPixelH = 640, kScale = 2;

    platform::testing::TestServices services;
    platform::Scene scene;
    std::shared_ptr<RVDialogQueue> queue;
    std::shared_ptr<RVTutorial> overlay;

    ShotScene() {
        scene.resize(kPixelW, kPixelH);
        scene.screen().setDisplayScale(kScale);
        platform::TextureCache::instance().loadAtlas("Atlases/game");
        platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1);
        auto dialogStage = std::make_shared<platform::Stage>("dialog");
        scene.insertStage(dialogStage, 2);
        queue = dialogStage->addChild(std::make_shared<RVDialogQueue>());
        auto tutorialStage = std::make_shared<platform::Stage>("tutorial");
        scene.insertStage(tutorialStage, 3);
        overlay = tutorialStage->addChild(std::make_shared<RVTutorial>());
    }
    ~ShotScene() {
        scene.mainStage().removeAllChildren();
        RVTutorial::FromBlock("");
        platform::TextureCache::instance().clear();
        platform::Fonts::instance().clear();
    }
    ShotScene(const ShotScene&) = delete;
    ShotScene& operator=(const ShotScene&) = delete;

    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            scene.dispatch({});
            scene.advance(1.0 / 60);
            scene.endFrame();
        }
    }
    bool save(const std::filesystem::path& path) {
        const bool ok = platform::renderToPng(scene, kPixelW, kPixelH, path.string());
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.string().c_str());
        return ok;
    }
};
