#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Container.h"
#include "ui/RVTutorialItem.h"
#include "ui/RVTutorialStep.h"

// The overlay that holds the tutorial banner, on the topmost stage, and the script's progress: which
// steps are complete and which banner shows. All state is static; the screens drive the script.
class RVTutorial : public platform::Container {
public:
    RVTutorial();
    ~RVTutorial() override;

    static RVTutorial* instance;

    static bool ItemComplete(RVTutorialStep step);
    static RVTutorialStep CurrentStep();
    static void Complete(RVTutorialStep step);
    static void CompleteCurrent();
    static void CompleteAll();
    // Replaces the banner shown (the replaced step stays incomplete). A banner never covers a dialog it
    // does not point into: while one is on screen or waiting, the banner is held back and comes on screen
    // once the queue is empty.
    static void Show(const std::shared_ptr<RVTutorialItem>& item);
    // A banner on a button of a dialog (idx 0 or 1): it is on screen exactly while that dialog is.
    static void ShowOnDialog(RVTutorialStep step, const RVDialog& dlg, int idx);
    // Puts the current banner on screen or holds it back, as the dialogs now allow; the dialog queue calls
    // it whenever its state changes.
    static void Refresh();
    // Whether the current banner is on screen (not held back behind a dialog).
    static bool BannerOnScreen();

    // "tut" in the player's save: the completed steps in order, joined by ','.
    static std::string ToBlock();
    // Replaces the progress and takes down any banner. False when a part is not a number; the state is
    // then left as it was.
    static bool FromBlock(const std::string& text);
    // The completed steps the text holds; none when it does not read. Nothing changes.
    static std::optional<std::vector<int32_t>> Parse(const std::string& text);

    static bool tutorialShowing;
    static std::shared_ptr<RVTutorialItem> _currentTutorial;

    // Asks for the age and ads agreement; set by whoever owns that prompt. Run when step 15 completes.
    static std::function<void()> checkAgePrompt;

    static const std::vector<int32_t>& completed() { return _complete; }

private:
    static void clearOverlay();
    static bool mayShow(const RVTutorialItem& item);
    static std::vector<int32_t> _complete;
};
