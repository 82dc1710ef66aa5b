#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Geometry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Texture.h"

// The values of one particle; AddParticle copies them, so one definition serves many emissions.
class KWParticleDefinition {
public:
    explicit KWParticleDefinition(const std::string& elementName);

    platform::ElementPtr element;
    float lifetime = 1;
    float x = 0, y = 0;
    float rotation = 0;
    float speedX = 0, speedY = 0;
    float accelX = 0, accelY = 0;
    float rotSpeed = 0;
    float rotAccel = 0;
    float startScale = 1, endScale = 1;
    platform::Color startColor{1, 1, 1, 1};
    platform::Color endColor{1, 1, 1, 1};
    bool sinScaleY = false;
};

// One pool slot; free while timeRemaining is 0 or less.
struct KWParticle {
    float timeRemaining = 0;
    float x = 0, y = 0;
    float rotation = 0;
    float speedX = 0, speedY = 0;
    float accelX = 0, accelY = 0;
    bool sinScaleY = false;
    float rotSpeed = 0, rotAccel = 0;
    float scale = 1, scaleDeltaPerSecond = 0;
    platform::Color color;
    float redDeltaPerSecond = 0, greenDeltaPerSecond = 0, blueDeltaPerSecond = 0, alphaDeltaPerSecond = 0;
    float elementHalfWidth = 0, elementHalfHeight = 0;
    platform::Vec2 uvTopLeft, uvTopRight, uvBottomRight, uvBottomLeft;
    platform::ElementPtr element;  // what it shows: its see-through texels need not be drawn
};

// A fixed pool of textured quads with simple physics, drawn as one batch from one atlas.
class KWParticleSystem : public platform::Node {
public:
    explicit KWParticleSystem(int maxParticleCount);
    ~KWParticleSystem() override;

    // False, and nothing emitted, when the element is missing or comes from another texture than the
    // first particle's: a batch draws from one atlas.
    bool AddParticle(const KWParticleDefinition& definition);
    // One frame's step by the scene's frame time.
    void HandleUpdate();
    void update(float dt);

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    void renderSelf(platform::RenderList& list, const platform::Matrix& stageMatrix, float alpha) override;

    // One quad per pool slot, corners top left, top right, bottom right, bottom left in stage units.
    struct Quad {
        platform::Vec2 corners[4];
        float z = 0;
        platform::Vec2 uv[4];
        platform::Color color;
    };
    // Writes every slot's quad for the given local-to-stage matrix and clears the dirty mark.
    void writeQuads(const platform::Matrix& stageMatrix);
    const std::vector<Quad>& quads() const { return _quads; }

    int maxParticleCount() const { return _maxParticleCount; }
    int availableParticleCount() const { return _availableParticleCount; }
    const std::vector<KWParticle>& particles() const { return _particles; }
    bool isMeshDirty() const { return _isMeshDirty; }
    bool hasInited() const { return _hasInited; }

private:
    int _maxParticleCount;
    std::vector<KWParticle> _particles;
    std::vector<KWParticle*> _availableParticles;
    int _availableParticleCount;
    int _unavailableParticleIndex;
    bool _isMeshDirty = false;
    bool _hasInited = false;

    platform::TexturePtr _texture;
    std::vector<Quad> _quads;
    platform::Matrix _lastMatrix;
    bool _subscribed = false;
};
