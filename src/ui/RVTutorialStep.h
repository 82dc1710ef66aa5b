#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The first-run script: the value is the step number.
// clang-format off
enum class RVTutorialStep : int32_t {
    None = 0,
    Step1, Step2, Step3, Step4, Step5, Step6, Step7, Step8, Step9, Step10,
    Step11, Step12, Step13, Step14, Step15, Step16, Step17, Step18, Step19, Step20,
    Step21, Step22, Step23, Step24, Step25, Step26, Step27, Step28, Step29, Step30,
    Step31, Step32, Step33, Step34, Step35, Step36, Step37, Step38, Step39, Step40,
    Step41, Step42,
};
// clang-format on

constexpr int32_t kTutorialStepCount = 42;

// A step's description: "position:message:dx,dy,rot" (the arrow part empty when the banner has none).
// None's is empty.
std::string_view tutorialStepText(RVTutorialStep step);

// The description split into its parts; none when it does not have three.
struct RVTutorialStepParts {
    std::string position;
    std::string message;
    bool hasArrow = false;
    float dx = 0, dy = 0, rot = 0;
};
std::optional<RVTutorialStepParts> parseTutorialStep(std::string_view text);

// The description text, for EnumUtils::stringValueOf.
inline std::string enumDescription(RVTutorialStep step) { return std::string(tutorialStepText(step)); }
