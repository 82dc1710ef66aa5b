#pragma once
#include <string>

#include "platform/scene/Container.h"

namespace platform {

class Scene;

// A top-level layer. Stages are drawn back to front; touches reach higher stages first.
class Stage : public Container {
public:
    explicit Stage(std::string name = {}) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    // True while the scene shows this stage.
    bool shown() const { return _scene != nullptr; }
    // The index it was inserted at (its place among the stages is by this index).
    int order() const { return _order; }

private:
    friend class Scene;
    std::string _name;
    Scene* _scene = nullptr;
    int _order = 0;
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace platform
