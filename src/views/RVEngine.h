#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "core/model/RVEngineInfo.h"
#include "platform/scene/Container.h"
#include "platform/scene/Sprite.h"
#include "ui/KWParticleSystem.h"

class KWDotling;

// The picture of an engine's loadout, front at x = 0 and extending left, bottom at y = 0, with its driver
// behind the cab window and, for a train, its smoke. The train view drives the smoke every frame.
class RVEngine : public platform::Container {
public:
    // The node works on the record itself (drawing may drop a fuel car the engine cannot pull); an alias
    // into a train record keeps that train alive while the picture exists.
    RVEngine(std::shared_ptr<RVEngineInfo> engineInfo, bool particles, int parentTrainId);
    // For lists and menus: the node draws from its own copy of the record.
    RVEngine(const RVEngineInfo& engineInfo, bool particles, int parentTrainId);

    std::vector<platform::SpritePtr> imgs;  // the unit sprites, front first
    std::shared_ptr<KWDotling> dotling;     // the driver; null without a train
    std::shared_ptr<RVEngineInfo> engineInfo;
    std::optional<KWParticleDefinition> pd;
    std::shared_ptr<KWParticleSystem> pSystem;
    float lastSmoke = 0;
    float engineLength = 0;
    int trainId = -1;

    void addImg();

    // A trail already drifting across the sky, as if the train had been running for a while.
    void preloadSmoke(float smokespeed);
    // The next puff when it is due, with the chug; a larger smokespeed puffs more often.
    void updateSmoke(float smokespeed, float volume);
    void emitSmoke(float smokespeed);

    // The chug is heard only over the train itself: not under a menu or the map overlay.
    static bool chugAudible();

private:
    void setUpSmoke();
};
