#include "core/model/RVTips.h"

#include <algorithm>

#include "core/EnumUtils.h"
#include "core/model/RVIdList.h"
#include "platform/scene/Sprite.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"

std::vector<int32_t> RVTips::_complete;

void RVTips::ShowTip(RVTip tip, bool force) {
    const int32_t value = static_cast<int32_t>(tip);
    if (!force) {
        if (std::find(_complete.begin(), _complete.end(), value) != _complete.end()) return;
        _complete.push_back(value);
    }
    auto dialog = std::make_shared<RVDialog>("\n\n\n" + EnumUtils::stringValueOf(tip), std::string("Continue"), false,
                                             RVDlgEffect::None);
    auto picture = platform::Sprite::create("tips");
    picture->setY(56);
    dialog->addChild(picture);
    RVDialogQueue::addDialog(dialog);
}

const std::vector<int32_t>& RVTips::complete() { return _complete; }
std::string RVTips::ToBlock() { return RVIdList::Write(_complete); }
std::optional<std::vector<int32_t>> RVTips::Parse(const std::string& block) { return RVIdList::Parse(block); }
void RVTips::Adopt(const std::vector<int32_t>& saved) { _complete = saved; }

bool RVTips::FromBlock(const std::string& block) {
    const auto saved = Parse(block);
    if (!saved) return false;
    Adopt(*saved);
    return true;
}
