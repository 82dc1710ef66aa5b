#include "views/RVEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/RVSeededRandom.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/scene/Scene.h"
#include "ui/KWSoundManager.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVShell.h"
#include "views/KWDotling.h"

namespace {

constexpr int kSmokePool = 200;
constexpr int kParticlesPerPuff = 4;
constexpr double kPuffInterval = 0.75;
// A fast train would otherwise puff every frame: its chug would blur into a buzz under the roll, and four
// particles a frame would take over its own trail. Eight puffs a second is as much as a chug and a pool of
// 200 particles living 6 to 7 s can carry.
constexpr double kShortestPuffInterval = 0.125;
constexpr int kPreloadPuffs = 20;

double puffInterval(float smokespeed) {
    return std::max(kPuffInterval - double(smokespeed), kShortestPuffInterval);
}

float randomBetween(float low, float high) { return RVSeededRandom::general().NextFloat(low, high); }

double secondsSinceLaunch() {
    auto* clock = platform::services().clock;
    return clock ? clock->secondsSinceLaunch() : 0.0;
}

// A missing clock or a zero frame time counts as 1/60 of a second, so preloadSmoke can divide by
// the result.
double frameDuration() {
    auto* clock = platform::services().clock;
    const double dt = clock ? clock->frameTime() : 0.0;
    return dt > 0 ? dt : 1.0 / 60.0;
}

std::string unitElement(int engineImg, bool fuel) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", engineImg);
    return std::string("engine_") + digits + (fuel ? "_f" : "");
}

}  // namespace

RVEngine::RVEngine(std::shared_ptr<RVEngineInfo> info, bool particles, int parentTrainId)
    : engineInfo(info ? std::move(info) : std::make_shared<RVEngineInfo>()), trainId(parentTrainId) {
    if (particles) setUpSmoke();
}

RVEngine::RVEngine(const RVEngineInfo& info, bool particles, int parentTrainId)
    : RVEngine(std::make_shared<RVEngineInfo>(info), particles, parentTrainId) {}

void RVEngine::setUpSmoke() {
    const RVEngineInfo& e = *engineInfo;
    if (e.smokeElement.empty() || e.smokePos.x == 0 || e.smokePos.y == 0) return;
    pd.emplace(e.smokeElement);
    pd->lifetime = 5;
    pd->startColor = {1, 1, 1, 0};
    pd->endColor = {1, 1, 1, 0};
    pd->x = e.smokePos.x * 0.5f - 6;
    pd->y = e.smokePos.y - 4;
    pd->speedX = 0;
    pd->speedY = randomBetween(20, 25);
    pd->startScale = 0.15f;
    pd->endScale = randomBetween(0.75f, 1.5f);
    // First child, so the smoke rises behind the engine.
    pSystem = std::make_shared<KWParticleSystem>(kSmokePool);
    addChildAt(pSystem, 0);
    pSystem->AddParticle(*pd);
}

void RVEngine::addImg() {
    engineLength = 0;
    const RVEngineInfo& e = *engineInfo;
    // An engine allowed no fuel cars is drawn one fuel car short; the record keeps its loadout.
    std::string loadout = e.loadout;
    // Only the first capital F goes: EFF is drawn as EF.
    if (e.maxTenders == 0)
        if (auto at = loadout.find('F'); at != std::string::npos) loadout.erase(at, 1);

    float offset = 0;
    for (const char letter : loadout) {
        const bool unit = letter == 'E' || letter == 'e';
        const bool fuel = letter == 'F' || letter == 'f';
        if (!unit && !fuel) continue;
        auto sprite = std::make_shared<platform::Sprite>(unitElement(e.engineImg, fuel));
        const float width = std::fabs(sprite->width());
        if (imgs.empty() && trainId >= 0) {
            // The driver stands behind the first unit and shows through its cab window.
            dotling = std::make_shared<KWDotling>(trainId, 0, std::nullopt);
            // The cab position is measured from the unit's left edge, one width left of x = 0.
            // With the train id as seed, a train keeps the same driver.
            dotling->setPosition(e.bitPos.x - width, e.bitPos.y);
            dotling->setScaleX(-1);
            addChild(dotling);
        }
        sprite->setAnchor(1, 0);
        sprite->setX(-offset);
        if (letter == 'e') {
            // A unit running backwards: mirrored over the same span.
            sprite->setScaleX(-1);
            // Mirrored, the sprite extends right of its x instead of left, so x moves one width
            // further left. With offset 60 and width 40, both ways round cover -100 to -60.
            sprite->setX(-offset - width);
        }
        engineLength += width;
        offset += width;
        addChild(sprite);
        imgs.push_back(sprite);
    }
}

void RVEngine::emitSmoke(float smokespeed) {
    if (!pSystem || !pd) return;
    const float sign = (parent() && parent()->scaleX() < 0) ? -1.0f : 1.0f;
    pd->startColor = {1, 1, 1, 1};
    pd->endColor = {0.5f, 0.5f, 0.5f, 0};
    pd->lifetime = randomBetween(6, 7);
    pd->speedY = randomBetween(20, 24);
    pd->speedX = 0;
    pd->accelX = -(smokespeed * randomBetween(40, 50));
    pd->accelY = -randomBetween(1, 2);
    pd->rotation = randomBetween(0, 360);
    pd->rotSpeed = sign * smokespeed * randomBetween(90, 100);
    pd->rotAccel = -smokespeed;
    pd->startScale = randomBetween(0.05f, 0.08f);
    pd->endScale = randomBetween(0.75f, 1.5f);
    pSystem->AddParticle(*pd);
}

void RVEngine::updateSmoke(float smokespeed, float volume) {
    if (smokespeed == 0) return;
    const double now = secondsSinceLaunch();
    if (double(lastSmoke) + puffInterval(smokespeed) >= now) return;
    for (int i = 0; i < kParticlesPerPuff; ++i) emitSmoke(smokespeed);
    lastSmoke = float(now);
    if (!engineInfo->chugSound.empty() && chugAudible())
        KWSoundManager::PlaySound(engineInfo->chugSound, volume);
}

void RVEngine::preloadSmoke(float smokespeed) {
    if (!pSystem) return;
    const double dt = frameDuration();
    const double frames = std::floor(puffInterval(smokespeed) / dt);
    if (frames <= 0) return;
    const int f = int(frames);
    for (int i = 0; i < kPreloadPuffs * f; ++i) {
        if (i % f == 0)
            for (int k = 0; k < kParticlesPerPuff; ++k) emitSmoke(smokespeed);
        pSystem->update(float(dt));
    }
}

bool RVEngine::chugAudible() {
    // Muffled under a menu or the map.
    if (RVMenuContainer::instance && RVMenuContainer::instance->numChildren() > 0) return false;
    return !shell().isMapShowing();
}
