/*
 * Reads and writes lists of ids as comma-separated text, keeping their order.
 */
#include "core/model/RVIdList.h"

#include <algorithm>

#include "core/BlockWriter.h"
#include "core/StringExtension.h"

std::optional<std::vector<int32_t>> RVIdList::Parse(std::string_view text) {
    std::vector<int32_t> ids;
    if (text.empty()) return ids;
    for (const std::string& piece : StringExtension::Split(text, ",")) {
        const auto v = StringExtension::StrictInt32(piece);
        if (!v) return std::nullopt;
        // The search keeps first-seen order: "3,1,3" gives 3, 1.
        if (std::find(ids.begin(), ids.end(), *v) == ids.end()) ids.push_back(*v);
    }
    return ids;
}

std::string RVIdList::Write(const std::vector<int32_t>& ids) {
    return BlockText([&](BlockWriter& out) { Write(out, ids); });
}

void RVIdList::Write(BlockWriter& out, const std::vector<int32_t>& ids) {
    for (size_t i = 0; i < ids.size(); ++i) {
        // No comma comes before the first id, so an empty list writes nothing, which Parse reads
        // back as empty.
        if (i) out.text(',');
        out.number(ids[i]);
    }
}
