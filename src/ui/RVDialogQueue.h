#pragma once
#include <deque>
#include <memory>
#include <string>

#include "platform/scene/Container.h"
#include "platform/scene/Sprite.h"
#include "ui/RVDialog.h"

// Shows queued dialogs one at a time, first in first out, over a darkening backdrop.
class RVDialogQueue : public platform::Container {
public:
    RVDialogQueue();
    ~RVDialogQueue() override;

    static RVDialogQueue* instance;

    static void addDialog(const std::shared_ptr<RVDialog>& dlg);
    // A plain notice with the single button "continue".
    static void Dlg(const std::string& msg);
    static RVDialog* currentDialog() { return _currentDlg.get(); }
    static void removeCurrentDialog();
    static void removeDialog(const RVDialog* dlg);
    static size_t waitingCount() { return _dlgs.size(); }
    static const std::deque<std::shared_ptr<RVDialog>>& waitingDialogs() { return _dlgs; }

    std::shared_ptr<platform::Sprite> bg;

private:
    static void popNextDialog();
    static void HandleFadeOutEnd(const std::weak_ptr<RVDialog>& dlg);

    static std::deque<std::shared_ptr<RVDialog>> _dlgs;
    static std::shared_ptr<RVDialog> _currentDlg;
};
