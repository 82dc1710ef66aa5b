#pragma once
// A dialog stage with the game's atlas over the trip fixture, and a reader of what the queue shows.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileResources.h"
#include "platform/Services.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Stage.h"
#include "platform/scene/Texture.h"
#include "platform/testing/SceneFixture.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"

struct SeenDialog {
    std::string msg;
    std::vector<std::string> buttons;
    bool hasClose = false;
    std::string picture;  // the element name of the picture added to the dialog
    float pictureY = 0;
};

class DialogCapture {
public:
    // Tables come from the test's resources; atlases from the game's assets.
    class Resources : public platform::Resources {
    public:
        explicit Resources(const platform::Resources* tables) : _tables(tables) {}
        std::optional<std::string> text(const std::string& path) const override {
            if (auto t = _tables->text(path)) return t;
            return _assets.text(path);
        }
        std::optional<std::vector<uint8_t>> bytes(const std::string& path) const override {
            if (auto b = _tables->bytes(path)) return b;
            return _assets.bytes(path);
        }

    private:
        const platform::Resources* _tables;
        platform::FileResources _assets;
    };

    DialogCapture() : _resources(platform::services().resources) {
        _saved = platform::services().resources;
        platform::services().resources = &_resources;
        platform::TextureCache::instance().loadAtlas("Atlases/game");
        // Dialogs queued by earlier tests of this process (with no scene to show them) go with their queue.
        std::make_shared<RVDialogQueue>().reset();
        auto stage = std::make_shared<platform::Stage>("dialog");
        _fx.scene().addStage(stage);
        _queue = stage->addChild(std::make_shared<RVDialogQueue>());
    }
    ~DialogCapture() { platform::services().resources = _saved; }

    // Every dialog shown from now on, in queue order; each is answered with its first button.
    std::vector<SeenDialog> drain() {
        std::vector<SeenDialog> seen;
        while (RVDialog* d = RVDialogQueue::currentDialog()) {
            SeenDialog s;
            s.msg = d->_msg;
            for (const auto& b : d->_buttons) s.buttons.push_back(b->label() ? b->label()->text() : "");
            s.hasClose = d->_closeButton != nullptr;
            for (const auto& child : d->children()) {
                auto* sprite = dynamic_cast<platform::Sprite*>(child.get());
                if (sprite && sprite->element()) {
                    s.picture = sprite->element()->name;
                    s.pictureY = sprite->y();
                }
            }
            seen.push_back(s);
            d->HandleBackBtn();
            for (int i = 0; i < 4; ++i) _fx.frame(0.05);
        }
        return seen;
    }

private:
    platform::Resources* _saved;
    Resources _resources;
    platform::testing::SceneFixture _fx;
    std::shared_ptr<RVDialogQueue> _queue;
};
