/*
 * Keeps one process-wide list of ids and passes it to and from save text through RVIdList; a load
 * parses first and replaces the list only if that succeeds.
 */
#include "core/model/RVBonus.h"

#include "core/BlockWriter.h"
#include "core/model/RVIdList.h"

std::vector<int32_t> RVBonus::_recieved;

const std::vector<int32_t>& RVBonus::recieved() { return _recieved; }
std::string RVBonus::ToBlock() { return RVIdList::Write(_recieved); }
void RVBonus::WriteBlock(BlockWriter& out) { RVIdList::Write(out, _recieved); }
std::optional<std::vector<int32_t>> RVBonus::Parse(std::string_view block) { return RVIdList::Parse(block); }
// Replaces the whole list; ids held before are not merged in.
void RVBonus::Adopt(const std::vector<int32_t>& saved) { _recieved = saved; }

bool RVBonus::FromBlock(std::string_view block) {
    const auto saved = Parse(block);
    if (!saved) return false;
    Adopt(*saved);
    return true;
}
