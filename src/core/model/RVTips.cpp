/*
 * Keeps the list of tips already shown and raises a signal when a tip is due. The list is static,
 * so the whole program shares it, and loading a save replaces it instead of merging.
 */
#include "core/model/RVTips.h"

#include <algorithm>

#include "core/BlockWriter.h"
#include "core/RVModelSignals.h"
#include "core/model/RVIdList.h"

std::vector<int32_t> RVTips::_complete;

void RVTips::ShowTip(RVTip tip, bool force) {
    const int32_t value = static_cast<int32_t>(tip);
    if (!force) {
        // A forced tip skips this check and is not recorded either, so it can still appear
        // unforced later.
        if (std::find(_complete.begin(), _complete.end(), value) != _complete.end()) return;
        _complete.push_back(value);
    }
    RVModelSignals::SignalTipDue.raise(tip);
}

const std::vector<int32_t>& RVTips::complete() { return _complete; }
std::string RVTips::ToBlock() { return RVIdList::Write(_complete); }
void RVTips::WriteBlock(BlockWriter& out) { RVIdList::Write(out, _complete); }
std::optional<std::vector<int32_t>> RVTips::Parse(std::string_view block) { return RVIdList::Parse(block); }
void RVTips::Adopt(const std::vector<int32_t>& saved) { _complete = saved; }

bool RVTips::FromBlock(std::string_view block) {
    const auto saved = Parse(block);
    if (!saved) return false;
    Adopt(*saved);
    return true;
}
