/*
 * Simulates and draws short-lived textured quads from a pool whose size is fixed at construction.
 * AddParticle fills a slot from a definition, HandleUpdate advances the live ones frame by frame
 * while the node is on stage, and renderSelf draws them. The quads are a cache in stage units,
 * which renderSelf has rewritten only when the dirty mark is set or the stage matrix has changed.
 * Free slots are held as a stack of pointers into _particles, so that vector must not be resized.
 */
#include "ui/KWParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/RenderList.h"
#include "platform/scene/Scene.h"

using platform::Color;
using platform::Matrix;
using platform::Vec2;

namespace {

// Free quads are parked far beyond the visible depth.
constexpr Vec2 kParked{50, 0};
constexpr float kParkedDepth = 1000000;

bool sameMatrix(const Matrix& a, const Matrix& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

}  // namespace

KWParticleDefinition::KWParticleDefinition(const std::string& elementName)
    : element(platform::TextureCache::instance().element(elementName)) {}

KWParticleSystem::KWParticleSystem(int maxParticleCount)
    : _maxParticleCount(std::max(0, maxParticleCount)),
      _particles(size_t(_maxParticleCount)),
      _availableParticles(size_t(_maxParticleCount)),
      _availableParticleCount(_maxParticleCount),
      _unavailableParticleIndex(_maxParticleCount - 1) {
    // The stack starts full; the entries below _availableParticleCount are the free slots.
    for (int i = 0; i < _maxParticleCount; ++i) _availableParticles[size_t(i)] = &_particles[size_t(i)];
}

KWParticleSystem::~KWParticleSystem() {
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &KWParticleSystem::HandleUpdate);
}

void KWParticleSystem::onAddedToStage() {
    Node::onAddedToStage();
    if (auto* scene = platform::Scene::current(); scene && !_subscribed) {
        scene->SignalEnterFrame.add(this, &KWParticleSystem::HandleUpdate);
        _subscribed = true;
    }
}

void KWParticleSystem::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current(); scene && _subscribed)
        scene->SignalEnterFrame.remove(this, &KWParticleSystem::HandleUpdate);
    _subscribed = false;
    Node::onRemovedFromStage();
}

bool KWParticleSystem::AddParticle(const KWParticleDefinition& d) {
    if (!d.element || _maxParticleCount == 0) return false;
    if (!_hasInited) {
        _hasInited = true;
        _texture = d.element->texture;
        _quads.assign(size_t(_maxParticleCount), Quad{});
        // New quads have z 0, which renderSelf takes for live; the mark makes writeQuads park the
        // unused ones before the first drawing.
        _isMeshDirty = true;
    } else if (d.element->texture != _texture) {
        return false;
    }

    KWParticle* p;
    if (_availableParticleCount > 0) {
        p = _availableParticles[size_t(--_availableParticleCount)];
    } else {
        // Pool exhausted: a live particle is taken over, walking down the stack's slots.
        p = _availableParticles[size_t(_unavailableParticleIndex)];
        // With 4 slots the walk is 3, 2, 1, 0 and then 3 again. The free count stays 0, since the
        // slot returns to the stack only when its new lifetime ends.
        if (--_unavailableParticleIndex < 0) _unavailableParticleIndex = _maxParticleCount - 1;
    }

    const float life = d.lifetime;
    p->timeRemaining = life;
    p->x = d.x;
    p->y = d.y;
    p->rotation = d.rotation;
    p->speedX = d.speedX;
    p->speedY = d.speedY;
    p->accelX = d.accelX;
    p->accelY = d.accelY;
    p->rotSpeed = d.rotSpeed;
    p->rotAccel = d.rotAccel;
    p->sinScaleY = d.sinScaleY;
    p->scale = d.startScale;
    // Change per second over the whole life: scale 1 to 3 in 2 seconds gives 1. The colour rates
    // below work the same way.
    p->scaleDeltaPerSecond = (d.endScale - d.startScale) / life;
    p->color = d.startColor;
    p->redDeltaPerSecond = (d.endColor.r - d.startColor.r) / life;
    p->greenDeltaPerSecond = (d.endColor.g - d.startColor.g) / life;
    p->blueDeltaPerSecond = (d.endColor.b - d.startColor.b) / life;
    p->alphaDeltaPerSecond = (d.endColor.a - d.startColor.a) / life;
    p->elementHalfWidth = d.element->width() * 0.5f;
    p->elementHalfHeight = d.element->height() * 0.5f;
    p->element = d.element;
    p->uvTopLeft = d.element->uvTopLeft();
    p->uvTopRight = d.element->uvTopRight();
    p->uvBottomRight = d.element->uvBottomRight();
    p->uvBottomLeft = d.element->uvBottomLeft();
    _isMeshDirty = true;
    return true;
}

void KWParticleSystem::HandleUpdate() {
    auto* scene = platform::Scene::current();
    // Without a scene the step is 0 and nothing moves.
    update(scene ? float(scene->frameTime()) : 0.0f);
}

void KWParticleSystem::update(float dt) {
    for (auto& p : _particles) {
        if (p.timeRemaining <= 0) continue;
        if (p.timeRemaining <= dt) {
            // An expired slot goes back once: its time is then set to 0, which makes the loop skip
            // it until it is used again.
            _availableParticles[size_t(_availableParticleCount++)] = &p;
            p.timeRemaining = 0;
            continue;
        }
        p.timeRemaining -= dt;
        // Speed changes before position, so a step already uses the new speed: from rest, with
        // acceleration 10 and dt 0.1, the speed becomes 1 and the particle moves by 0.1.
        p.speedX += dt * p.accelX;
        p.speedY += dt * p.accelY;
        p.color.r += dt * p.redDeltaPerSecond;
        p.color.g += dt * p.greenDeltaPerSecond;
        p.color.b += dt * p.blueDeltaPerSecond;
        p.color.a += dt * p.alphaDeltaPerSecond;
        p.x += dt * p.speedX;
        p.y += dt * p.speedY;
        p.rotSpeed += dt * p.rotAccel;
        p.scale += dt * p.scaleDeltaPerSecond;
        p.rotation += dt * p.rotSpeed;
    }
    _isMeshDirty = true;
}

void KWParticleSystem::writeQuads(const Matrix& m) {
    _isMeshDirty = false;
    _lastMatrix = m;
    if (!_hasInited) return;
    for (size_t i = 0; i < _particles.size(); ++i) {
        const KWParticle& p = _particles[i];
        Quad& q = _quads[i];
        if (p.timeRemaining <= 0) {
            for (auto& c : q.corners) c = kParked;
            q.z = kParkedDepth;
            continue;
        }
        const float w = p.elementHalfWidth * p.scale;
        // The height follows the sine of the particle's own y: flat at 0, full near 6.28, and
        // mirrored top to bottom while the sine is negative.
        const float s = p.sinScaleY ? std::sin(p.y * 0.25f) : 1.0f;
        const float h = p.elementHalfHeight * p.scale * s;
        // Only the centre goes through the matrix. The corner offsets are added in stage units, so
        // a scaled or turned node moves its particles without resizing or turning them.
        const Vec2 centre = m.apply({p.x, p.y});
        Vec2 offsets[4] = {{-w, h}, {w, h}, {w, -h}, {-w, -h}};
        const float theta = p.rotation * 0.017453292f;
        // Below 0.01 radians, about 0.57 degrees, the quad is left unturned. Beyond that the
        // corners turn about the centre: 90 degrees takes (w, h) to (-h, w).
        if (std::fabs(theta) >= 0.01f) {
            const float cs = std::cos(theta), sn = std::sin(theta);
            for (auto& o : offsets) o = {o.x * cs - o.y * sn, o.x * sn + o.y * cs};
        }
        for (int k = 0; k < 4; ++k) q.corners[k] = centre + offsets[k];
        q.z = 0;
        q.uv[0] = p.uvTopLeft;
        q.uv[1] = p.uvTopRight;
        q.uv[2] = p.uvBottomRight;
        q.uv[3] = p.uvBottomLeft;
        q.color = p.color;
    }
}

void KWParticleSystem::renderSelf(platform::RenderList& list, const Matrix& stageMatrix, float alpha) {
    if (!_hasInited || !onStage()) return;
    if (_isMeshDirty || !sameMatrix(stageMatrix, _lastMatrix)) writeQuads(stageMatrix);
    // The view is applied while drawing and not stored in the quads, so a moved view needs no
    // rewrite.
    const Matrix& view = list.view();
    for (size_t i = 0; i < _quads.size(); ++i) {
        const Quad& q = _quads[i];
        if (q.z != 0) continue;  // parked
        Vec2 px[4];
        for (int k = 0; k < 4; ++k) px[k] = view.apply(q.corners[k]);
        // Only the drawn colour is clamped; the particle's own runs on as it is. The node's alpha
        // is multiplied in after the clamp, so it fades the particle in proportion.
        Color c{std::clamp(q.color.r, 0.f, 1.f), std::clamp(q.color.g, 0.f, 1.f),
                std::clamp(q.color.b, 0.f, 1.f), std::clamp(q.color.a, 0.f, 1.f) * alpha};
        if (const platform::ElementPtr& e = _particles[i].element)
            list.addElementQuad(*e, px, c);
        else
            list.addQuad(_texture.get(), px, q.uv, c);
    }
}
