/*
 * Holds a plain pointer to the installed shell, without owning it, and falls back on a static null
 * shell.
 */
#include "ui/RVShell.h"

#include "platform/scene/Scene.h"
#include "ui/RVDialog.h"

namespace {

RVShell* installed = nullptr;

}  // namespace

RVShell& RVShell::current() {
    static RVNullShell none;
    return installed ? *installed : none;
}

// Returning the previous shell lets a caller put it back later.
RVShell* RVShell::install(RVShell* shell) {
    RVShell* before = installed;
    installed = shell;
    return before;
}

platform::Screen RVShell::screen() const {
    auto* scene = platform::Scene::current();
    return scene ? scene->screen() : platform::Screen();
}

void RVShell::getCoins(RVDialog* dlg) {
    if (dlg && dlg->buttonIdx == 0) current().open(RVScreenId::BankMenu);
}
