/*
 * Runs a dialog queue whose waiting list and current dialog are static, while the live instance
 * supplies the stage node and the backdrop. addDialog appends and, when nothing is current, calls
 * popNextDialog, which moves the front entry to _currentDlg and scales it in. removeCurrentDialog
 * starts a fade, and HandleFadeOutEnd detaches the dialog and pops the next. RVTutorial::Refresh
 * runs after changes to the queue, because the banner depends on which dialogs are current or
 * waiting.
 */
#include "ui/RVDialogQueue.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "ui/RVBackdrop.h"
#include "ui/RVTutorial.h"

RVDialogQueue* RVDialogQueue::instance = nullptr;
std::deque<std::shared_ptr<RVDialog>> RVDialogQueue::_dlgs;
std::shared_ptr<RVDialog> RVDialogQueue::_currentDlg;

namespace {

platform::TweenOptions linearThen(std::function<void()> done) {
    platform::TweenOptions o;
    o.easing = platform::Easing::Linear;
    o.onComplete = std::move(done);
    return o;
}

}  // namespace

RVDialogQueue::RVDialogQueue() { instance = this; }

RVDialogQueue::~RVDialogQueue() {
    // A queue that has already been replaced as instance leaves the shared dialogs to its
    // successor.
    if (instance == this) {
        instance = nullptr;
        _dlgs.clear();
        _currentDlg.reset();
    }
}

void RVDialogQueue::addDialog(const std::shared_ptr<RVDialog>& dlg) {
    if (!dlg) return;
    _dlgs.push_back(dlg);
    if (!_currentDlg) popNextDialog();
    RVTutorial::Refresh();
}

void RVDialogQueue::Dlg(const std::string& msg) {
    addDialog(std::make_shared<RVDialog>(msg, std::string("continue"), false, RVDlgEffect::None));
}

void RVDialogQueue::popNextDialog() {
    RVDialogQueue* q = instance;
    auto* scene = platform::Scene::current();
    // Without an instance or a scene, nothing is taken from the queue, so the dialogs keep waiting
    // for a later call.
    if (!q || !scene) return;
    if (!q->bg) {
        q->bg = RVBackdrop::create(0.75f);
        q->bg->setVisible(false);
        q->addChildAt(q->bg, 0);
    }
    if (_dlgs.empty()) {
        q->bg->setVisible(false);
        RVTutorial::Refresh();
        return;
    }
    q->bg->setVisible(true);
    q->bg->setAlpha(0);
    scene->tweens().to(q->bg.get(), platform::TweenProperty::Alpha, 1, 0.15f, linearThen(nullptr));

    _currentDlg = _dlgs.front();
    _dlgs.pop_front();
    RVDialog* dlg = _currentDlg.get();
    dlg->setScale(0);
    std::weak_ptr<RVDialog> shown = _currentDlg;
    // The pop-in ends for the dialog it started on, whichever is current by then.
    scene->tweens().to(dlg, platform::TweenProperty::Scale, 1, 0.15f, linearThen([shown] {
                           if (auto d = shown.lock()) d->HandlePopInEnd();
                       }));
    q->addChild(_currentDlg);
    RVTutorial::Refresh();
}

void RVDialogQueue::removeCurrentDialog() {
    auto* scene = platform::Scene::current();
    if (!_currentDlg || !scene) return;
    // _currentDlg stays set during the fade, so a dialog added meanwhile waits its turn instead of
    // popping in early.
    std::weak_ptr<RVDialog> fading = _currentDlg;
    scene->tweens().to(_currentDlg.get(), platform::TweenProperty::Alpha, 0, 0.1f,
                       linearThen([fading] { HandleFadeOutEnd(fading); }));
}

void RVDialogQueue::HandleFadeOutEnd(const std::weak_ptr<RVDialog>& fading) {
    auto dlg = fading.lock();
    // Two removals of one dialog start two fades; the second to end no longer finds it current and
    // stops here, so the next dialog is not dropped.
    if (!dlg || dlg != _currentDlg) return;
    if (instance) instance->removeChild(dlg.get());
    _currentDlg.reset();
    popNextDialog();
}

void RVDialogQueue::removeDialog(const RVDialog* dlg) {
    if (!dlg) return;
    auto it = std::find_if(_dlgs.begin(), _dlgs.end(), [&](const auto& d) { return d.get() == dlg; });
    if (it != _dlgs.end()) {
        _dlgs.erase(it);
        RVTutorial::Refresh();
        return;
    }
    if (_currentDlg.get() == dlg) removeCurrentDialog();
}
