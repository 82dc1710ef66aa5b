/*
 * Creates a small figure from two seeds, dresses it and moves it frame by frame. The constructor
 * runs build, layout and wearCostume in that order: build draws the looks from _rand and makes the
 * sprites, layout stacks them from the feet up, and wearCostume needs the finished positions. On
 * stage, HandleUpdate runs each frame to walk towards destX, swap the shoes, and time yawns and
 * blinks.
 */
#include "views/KWDotling.h"

#include <cmath>

#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "views/KWCostumeTable.h"

using platform::Color;
using platform::Sprite;
using platform::SpritePtr;

// Picked by a draw modulo the table size, so adding, removing or moving a row changes the skin of
// existing seeds.
const std::array<KWDotling::RGB, 8> KWDotling::skinColors = {{
    {227, 159, 148},
    {239, 178, 150},
    {182, 110, 86},
    {244, 194, 170},
    {246, 209, 175},
    {197, 157, 121},
    {171, 114, 86},
    {126, 84, 64},
}};

const std::array<KWDotling::RGB, 49> KWDotling::hairColors = {{
    {255, 191, 9},   {46, 37, 35},    {167, 167, 167}, {66, 48, 43},    {103, 57, 37},   {122, 60, 41},
    {114, 74, 51},   {180, 118, 75},  {164, 111, 78},  {127, 84, 59},   {31, 37, 50},    {191, 138, 93},
    {102, 51, 37},   {67, 43, 30},    {95, 64, 49},    {255, 255, 255}, {93, 59, 64},    {105, 65, 79},
    {146, 64, 50},   {111, 56, 49},   {255, 200, 147}, {255, 0, 255},   {60, 255, 0},    {0, 198, 255},
    {255, 88, 60},   {102, 78, 74},   {184, 111, 76},  {174, 91, 51},   {134, 25, 18},   {49, 25, 25},
    {216, 192, 120}, {227, 204, 136}, {242, 255, 174}, {242, 231, 199}, {168, 72, 48},   {120, 0, 0},
    {230, 226, 213}, {72, 0, 0},      {184, 145, 112}, {194, 157, 130}, {229, 198, 141}, {255, 242, 168},
    {146, 110, 94},  {158, 77, 10},   {237, 194, 130}, {255, 246, 223}, {220, 160, 0},   {205, 108, 3},
    {242, 166, 94},
}};

const std::array<std::string_view, KWDotlingNames::Count>& KWDotling::maleNames = KWDotlingNames::maleNames();
const std::array<std::string_view, KWDotlingNames::Count>& KWDotling::femaleNames =
    KWDotlingNames::femaleNames();
const std::array<std::string_view, KWDotlingNames::Count>& KWDotling::lastNames = KWDotlingNames::lastNames();

namespace {

constexpr int kBlinkFrames = 16;
constexpr int kYawnFrames = 60;
constexpr int kYawnOdds = 1800;
constexpr int kBlinkOdds = 360;
constexpr float kClosedEyes = 0.1f;

int daysInMonth(int month) {
    switch (month) {
        case 2:
            return 28;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

// Nearest whole number, halves to the even one.
float roundHalfEven(float v) {
    // 2.5 has floor 2, which is even, and gives 2; 3.5 has floor 3 and gives 4. It holds below
    // zero too: -2.5 has floor -3 and gives -2.
    const float f = std::floor(v);
    const float d = v - f;
    if (d > 0.5f) return f + 1;
    if (d < 0.5f) return f;
    return std::fmod(f, 2.0f) == 0 ? f : f + 1;
}

// Blinks and yawns must not disturb the looks, so they come from the shared unseeded source.
int32_t unseeded() { return RVSeededRandom::general().Next(); }

float h(const SpritePtr& s) { return s->contentHeight(); }
float w(const SpritePtr& s) { return s->contentWidth(); }

}  // namespace

float KWDotling::noDestination() {
    const auto* scene = platform::Scene::current();
    return noDestination(scene ? scene->screen().halfWidth() : 0.0f);
}

void KWDotling::layoutScreen(const platform::ScreenSize& size) {
    // The mark for no destination depends on the screen width, so it is renewed for a Dotling at
    // rest. With the mark at -1 - halfWidth, growing from 100 to 160 would otherwise leave destX
    // at -101, above the new -161, and HandleUpdate would walk there.
    if (!walking()) destX = noDestination(size.halfWidth());
    _halfScreenWidth = size.halfWidth();
    Container::layoutScreen(size);
}

KWDotling::KWDotling(int seed_, int vseed_, std::optional<std::string> costume_)
    : seed(seed_), vseed(vseed_), costumeName(std::move(costume_)), _rand(seed_) {
    destX = noDestination();
    // Undoes the mark's formula: a destX of -161 gives a half width of 160.
    _halfScreenWidth = -1.0f - destX;
    build();
    layout();
    wearCostume();
}

KWDotling::~KWDotling() {
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &KWDotling::HandleUpdate);
}

SpritePtr KWDotling::part(const std::string& element) { return std::make_shared<Sprite>(element); }

Color KWDotling::randColor() {
    // Separate statements fix the draw order as red, green, blue; each call uses up exactly three
    // draws.
    const float r = float(_rand.NextDouble());
    const float g = float(_rand.NextDouble());
    const float b = float(_rand.NextDouble());
    return {r, g, b, 1.0f};
}

// Sex, name, birthday, skin and hair colour come from seed. From the shoes on, the draws come from
// vseed when it is not 0; otherwise the seed's own sequence continues.
void KWDotling::build() {
    // Every draw below is part of the looks: their order must never change.
    male = _rand.Next() % 2 == 0;
    firstName = std::string((male ? maleNames : femaleNames)[size_t(_rand.Next()) % maleNames.size()]);
    lastName = std::string(lastNames[size_t(_rand.Next()) % lastNames.size()]);
    bmonth = _rand.Next() % 12 + 1;
    bday = _rand.Next() % daysInMonth(bmonth) + 1;

    head = part("dotling-head");
    head->setColor(tableColor(skinColors[size_t(_rand.Next()) % skinColors.size()]));
    hair = part(male ? "dotling-hair0" : "dotling-hair1");
    hair->setColor(tableColor(hairColors[size_t(_rand.Next()) % hairColors.size()]));

    // The clothes seed dresses the same person differently.
    if (vseed != 0) _rand = RVSeededRandom(vseed);

    auto& cache = platform::TextureCache::instance();
    shoes0 = cache.element("dotling-shoes0");
    shoes1 = cache.element("dotling-shoes1");
    shoes = std::make_shared<Sprite>(shoes0);
    shoes->setColor(tableColor(hairColors[size_t(_rand.Next()) % hairColors.size()]));
    pants = part("dotling-pants");
    pants->setColor(randColor());
    shirt = part("dotling-shirt");
    shirt->setColor(randColor());
    eyes = part("dotling-eyes");
    mouth = part("dotling-mouth");
    mouth->setVisible(false);

    if (_rand.Next() % 7 == 0) glasses = part("dotling-glasses" + std::to_string(_rand.Next() % numGlasses));

    const int32_t t = _rand.Next();
    if (male) {
        if (t % 5 == 0) {
            tie = part("dotling-tie");
            tie->setColor(randColor());
        }
        if (_rand.Next() % 3 == 0) {
            hacc = part("dotling-hacc" + std::to_string(_rand.Next() % numHairAcc));
            hacc->setColor(hair->color());
        }
    } else if (t % 5 == 0) {
        earrings = part("dotling-earrings");
        earrings->setColor(randColor());
    }
    if (_rand.Next() % 3 == 0) {
        // Both numbers are drawn before the kind of hat is chosen, so each branch uses up the same
        // two draws.
        const int32_t a = _rand.Next();
        const int32_t b = _rand.Next();
        if (a % 5 == 0)
            hat = part("dotling-bhat" + std::to_string(b % numBHats));
        else if (male)
            hat = part("dotling-mhat" + std::to_string(b % numMHats));
        else
            hat = part("dotling-fhat" + std::to_string(b % numFHats));
        hat->setColor(randColor());
    }

    for (const SpritePtr& s :
         {shoes, pants, shirt, head, eyes, mouth, hair, glasses, tie, hacc, earrings, hat})
        if (s) addChild(s);
}

void KWDotling::layout() {
    // Parts are placed by their centres, with the soles at y = 0. With shoes 4 high and pants 6
    // high, the shoes sit at 2 and the pants at 2 + 2 + 3 - 0.25 = 6.75, overlapping by 0.25. The
    // order matters, as each part reads positions set before it.
    shoes->setY(h(shoes) / 2);
    pants->setY(shoes->y() + h(shoes) / 2 + h(pants) / 2 - 0.25f);
    shirt->setY(pants->y() + h(pants) / 2 + h(shirt) / 2 - 0.25f);
    head->setY(shirt->y() + h(shirt) + h(shirt) / 10);
    eyes->setY(head->y() + 1.5f * h(eyes));
    mouth->setPosition(-w(head) / 12, head->y());
    hair->setY(head->y() + h(head) / 2 - h(hair) / 2);
    if (glasses) glasses->setY(eyes->y());
    if (tie) tie->setY(shirt->y() + h(shirt) / 2 - h(tie) / 2);
    if (hacc) hacc->setPosition(eyes->x() - w(eyes) / 10, eyes->y() - h(eyes) / 2 - h(hacc) / 2);
    if (earrings) earrings->setPosition(-1, head->y());
    if (hat) {
        // Anchored at its bottom edge and placed at the feet, so the picture itself must carry the
        // hat up to the head.
        hat->setAnchorY(0);
        hat->setPosition(-0.5f, -0.5f);
    }
}

void KWDotling::wearCostume() {
    if (!costumeName) return;
    // A name the table lacks leaves the Dotling in its own clothes.
    const KWCostume* found = KWCostumeTable::instance().costumeByName(*costumeName);
    if (!found) return;
    costume = *found;
    costumeSprite = part(costume->elementName());
    costumeSprite->setAnchorY(0);
    costumeSprite->setPosition(0, shoes->y() - h(shoes) / 2);
    shoes->setColor(costume->shoe);
    addChild(costumeSprite);
    if (hat) hat->setVisible(false);
    if (earrings) earrings->setVisible(false);
}

std::string KWDotling::name() const {
    std::string full = firstName + " " + lastName;
    // The space counts: 9 and 6 letters make 16 and cut the first name to its initial, 8 and 6
    // make 15 and stay whole. A long last name is not cut.
    if (full.size() >= 16 && !firstName.empty()) return firstName.substr(0, 1) + " " + lastName;
    return full;
}

void KWDotling::HandleUpdate() {
    const float none = noDestination();
    if (destX > none) {
        const float rounded = roundHalfEven(x());
        // A step is half of _walkSpeed, and x is not snapped to destX on arrival. With a speed of
        // 1 and destX 50, 48.4 rounds to 48 and moves on to 48.9, which rounds to 49 and ends the
        // walk there.
        if (std::fabs(rounded - destX) <= _walkSpeed) {
            destX = none;
        } else {
            const float step = x() < destX ? _walkSpeed * 0.5f : -_walkSpeed * 0.5f;
            setScaleX(step < 0 ? 1.0f : -1.0f);
            setX(x() + step);
        }
    }

    const float diff = x() - lastPosX;
    distTraveled += std::fabs(diff);
    if (diff == 0)
        shoes->setElement(shoes0);
    else
        shoes->setElement((int64_t(distTraveled) / 4) % 2 == 1 ? shoes0 : shoes1);
    lastPosX = x();

    // A yawn returns early and so pauses the blink count; the frame that ends it goes on to the
    // blink code. lastPosX is already stored above, so these returns do not distort the next diff.
    if (_yawnTimer > 0) {
        if (--_yawnTimer > 0) return;
        eyes->setAlpha(1);
        mouth->setVisible(false);
    } else if (diff == 0 && unseeded() % kYawnOdds == 0) {
        _yawnTimer = kYawnFrames;
        eyes->setAlpha(kClosedEyes);
        mouth->setVisible(true);
        return;
    }

    if (_blinkTimer > 0) {
        if (--_blinkTimer == 0) eyes->setAlpha(1);
    } else if (unseeded() % kBlinkOdds == 0) {
        _blinkTimer = kBlinkFrames;
        eyes->setAlpha(kClosedEyes);
    }
}

void KWDotling::onAddedToStage() {
    Container::onAddedToStage();
    // The flag keeps a repeated call from subscribing twice, which would run HandleUpdate twice a
    // frame.
    if (auto* scene = platform::Scene::current(); scene && !_subscribed) {
        scene->SignalEnterFrame.add(this, &KWDotling::HandleUpdate);
        _subscribed = true;
    }
}

void KWDotling::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current(); scene && _subscribed)
        scene->SignalEnterFrame.remove(this, &KWDotling::HandleUpdate);
    _subscribed = false;
    Container::onRemovedFromStage();
}
