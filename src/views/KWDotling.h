#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/RVSeededRandom.h"
#include "platform/scene/Container.h"
#include "platform/scene/Sprite.h"
#include "views/KWCostume.h"
#include "views/KWDotlingNames.h"

// A small generated person. Everything about its looks comes from the seed (and the clothes seed when it is
// not 0), so the same seeds always draw the same Dotling. The origin is on the ground, centred under the
// shoes; unmirrored it faces left.
class KWDotling : public platform::Container {
public:
    using RGB = std::array<int, 3>;
    static const std::array<RGB, 8> skinColors;
    static const std::array<RGB, 49> hairColors;  // also the shoe colours
    static const std::array<std::string_view, KWDotlingNames::Count>& maleNames;
    static const std::array<std::string_view, KWDotlingNames::Count>& femaleNames;
    static const std::array<std::string_view, KWDotlingNames::Count>& lastNames;

    KWDotling(int seed, int vseed, std::optional<std::string> costume);
    ~KWDotling() override;

    int numHairAcc = 3;
    int numGlasses = 3;
    int numFHats = 2;
    int numMHats = 1;
    int numBHats = 17;
    int seed = 0;
    int vseed = 0;
    std::optional<std::string> costumeName;
    std::optional<KWCostume> costume;  // none also when the name is not in the table
    int bmonth = 1;
    int bday = 1;

    platform::SpritePtr head, hair, shoes, pants, shirt, eyes, mouth;
    platform::SpritePtr glasses, tie, hacc, hat, earrings, costumeSprite;  // null when absent
    platform::ElementPtr shoes0, shoes1;

    // Where to walk, in the parent's coordinates; noDestination() means standing.
    float destX = 0;
    float lastPosX = 0;
    float distTraveled = 0;
    std::string firstName, lastName;
    bool male = false;

    // The x that means "no destination": one left of the screen's left edge.
    static float noDestination();
    static float noDestination(float halfScreenWidth) { return -1.0f - halfScreenWidth; }
    bool walking() const { return destX > noDestination(_halfScreenWidth); }

    // Kept for the callers that ask for it; the figure is complete after construction.
    void drawDotling() {}
    // First and last name; first initial and last name when that would be 16 characters or more.
    virtual std::string name() const;

    // Three fraction draws in the order red, green, blue.
    platform::Color randColor();
    static platform::Color tableColor(const RGB& c) { return platform::Color::bytes(c[0], c[1], c[2]); }

    // One frame: walking, the shoe frame, yawning and blinking.
    void HandleUpdate();

    unsigned blinkTimer() const { return _blinkTimer; }
    unsigned yawnTimer() const { return _yawnTimer; }
    float walkSpeed() const { return _walkSpeed; }

    // Standing is told by a destination left of the screen, which moves with the screen's left edge.
    void layoutScreen(const platform::ScreenSize& size) override;
    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    void build();
    void layout();
    void wearCostume();
    platform::SpritePtr part(const std::string& element);

    RVSeededRandom _rand;
    float _walkSpeed = 0.5f;
    unsigned _blinkTimer = 0;
    unsigned _yawnTimer = 0;
    bool _subscribed = false;
    float _halfScreenWidth = 0;  // of the screen it was last laid out for
};

using KWDotlingPtr = std::shared_ptr<KWDotling>;
