#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/RVTutorialStep.h"

// The first-run tutorial's progress: which steps are complete and which banner shows.
// All state is static; the screens drive the script.
class RVTutorial {
public:
    static bool ItemComplete(RVTutorialStep step);
    static RVTutorialStep CurrentStep();
    static void Complete(RVTutorialStep step);
    static void CompleteCurrent();
    static void CompleteAll();

    // "tut" in the player's save: the completed steps in order, joined by ','.
    static std::string ToBlock();
    // False when a part is not a number; the state is then left as it was.
    static bool FromBlock(const std::string& text);

    static bool tutorialShowing;

    // Asks for the age and ads agreement; set by whoever owns that prompt. Run when step 15 completes.
    static std::function<void()> checkAgePrompt;

    static const std::vector<int32_t>& completed() { return _complete; }

private:
    static std::vector<int32_t> _complete;
    static RVTutorialStep _currentStep;
};
