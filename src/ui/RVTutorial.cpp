/*
 * Keeps one current tutorial item and the list of completed steps. Show sets the item, and Refresh
 * puts it on the stage or takes it off as mayShow decides from the dialog queue, so an item can be
 * current without being visible. CompleteCurrent records its step and drops it. ToBlock and
 * FromBlock turn the completed steps into text and back.
 */
#include "ui/RVTutorial.h"

#include <algorithm>
#include <charconv>

#include "core/KWUtils.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"

RVTutorial* RVTutorial::instance = nullptr;
std::vector<int32_t> RVTutorial::_complete;
std::shared_ptr<RVTutorialItem> RVTutorial::_currentTutorial;
bool RVTutorial::tutorialShowing = false;
std::function<void()> RVTutorial::checkAgePrompt;

RVTutorial::RVTutorial() { instance = this; }

RVTutorial::~RVTutorial() {
    if (instance == this) instance = nullptr;
}

void RVTutorial::clearOverlay() {
    if (instance) instance->removeAllChildren();
}

void RVTutorial::Show(const std::shared_ptr<RVTutorialItem>& item) {
    if (!item) return;
    // Refresh looks only at the current item, so the banner being replaced has to leave the stage
    // here.
    clearOverlay();
    _currentTutorial = item;
    tutorialShowing = true;
    Refresh();
}

void RVTutorial::ShowOnDialog(RVTutorialStep step, const RVDialog& dlg, int idx) {
    const RVButton* button = dlg.ButtonWithIndex(idx);
    // Without a button sprite the item gets an empty rectangle, but pointAtDialog still ties it to
    // the dialog.
    auto item = button && button->sprite()
                    ? std::make_shared<RVTutorialItem>(step, RVTutorialItem::on(button->sprite()))
                    : std::make_shared<RVTutorialItem>(step, platform::Rect{});
    item->pointAtDialog(dlg);
    Show(item);
}

bool RVTutorial::mayShow(const RVTutorialItem& item) {
    // A banner over a dialog it does not point into would take the dialog's taps and leave nothing to do.
    RVDialog* current = RVDialogQueue::currentDialog();
    if (item.pointsAtDialog()) return item.belongsTo(current);
    return !current && RVDialogQueue::waitingCount() == 0;
}

void RVTutorial::Refresh() {
    if (!instance || !_currentTutorial) return;
    const auto item = _currentTutorial;
    // Testing the parent makes repeated calls harmless: a banner already up is neither added again
    // nor slid in again.
    const bool onScreen = item->parent() == instance;
    if (mayShow(*item)) {
        if (!onScreen) {
            instance->addChild(item);
            item->slideIn();
        }
    } else if (onScreen) {
        instance->removeChild(item.get());
    }
}

bool RVTutorial::BannerOnScreen() {
    return _currentTutorial && instance && _currentTutorial->parent() == instance;
}

bool RVTutorial::ItemComplete(RVTutorialStep step) {
    return std::find(_complete.begin(), _complete.end(), static_cast<int32_t>(step)) != _complete.end();
}

RVTutorialStep RVTutorial::CurrentStep() {
    return _currentTutorial ? _currentTutorial->step : RVTutorialStep::None;
}

void RVTutorial::Complete(RVTutorialStep step) {
    if (step == RVTutorialStep::None || ItemComplete(step)) return;
    // Recorded before the prompt runs, so completing Step15 again from within it returns at once.
    _complete.push_back(static_cast<int32_t>(step));
    if (step == RVTutorialStep::Step15 && checkAgePrompt) checkAgePrompt();
}

void RVTutorial::CompleteCurrent() {
    if (!_currentTutorial) return;
    auto shown = _currentTutorial;  // alive while its own touch handler runs this
    tutorialShowing = false;
    // The item is still current here, so CurrentStep() names this step while checkAgePrompt runs.
    Complete(shown->step);
    clearOverlay();
    _currentTutorial.reset();
}

void RVTutorial::CompleteAll() {
    // The range includes kTutorialStepCount itself. Values are pushed directly, not through
    // Complete, so checkAgePrompt is not called.
    for (int32_t v = 0; v <= kTutorialStepCount; ++v)
        if (!ItemComplete(static_cast<RVTutorialStep>(v))) _complete.push_back(v);
}

// Steps appear in the order they were completed, such as "3,7,12"; with none complete the text is
// empty.
std::string RVTutorial::ToBlock() {
    std::string out;
    for (size_t i = 0; i < _complete.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(_complete[i]);
    }
    return out;
}

// Reads the list strictly: "3,7,3" gives 3 and 7, and an empty text gives an empty list. "3,",
// "3,,7", "3, 7" and a number too large for int32_t give nullopt, as each part must be one whole
// number.
std::optional<std::vector<int32_t>> RVTutorial::Parse(const std::string& text) {
    std::vector<int32_t> list;
    if (!text.empty()) {
        size_t start = 0;
        for (;;) {
            size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            const char* first = text.data() + start;
            const char* last = text.data() + end;
            int32_t v = 0;
            auto [ptr, ec] = std::from_chars(first, last, v);
            if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
            if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
            if (end == text.size()) break;
            start = end + 1;
        }
    }
    return list;
}

bool RVTutorial::FromBlock(const std::string& text) {
    // Parsing comes before any change, so a malformed text leaves the completed steps and the
    // current banner untouched.
    auto parsed = Parse(text);
    if (!parsed) return false;
    auto list = std::move(*parsed);
    _complete = std::move(list);
    // A banner from the state before would swallow touches with nothing left to dismiss it.
    clearOverlay();
    _currentTutorial.reset();
    tutorialShowing = false;
    return true;
}
