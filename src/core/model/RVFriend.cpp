/*
 * Stores a friend as a block with the code under "c" and the name under "n"; the code is required
 * both when reading and when writing, and ToBlock relies on WriteBlock for the checks.
 */
#include "core/model/RVFriend.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"

std::optional<RVFriend> RVFriend::FromBlock(const Block& block) {
    const auto code = block.Get("c");
    if (!code || code->text().empty()) return std::nullopt;
    RVFriend f;
    f.code = code->str();
    if (const auto name = block.Get("n")) f.name = name->str();
    if (f.name.empty()) f.name = f.code;
    return f;
}

std::optional<std::string> RVFriend::ToBlock() const {
    BlockWriter out;
    if (!WriteBlock(out)) return std::nullopt;
    return std::move(out).take();
}

bool RVFriend::WriteBlock(BlockWriter& out, std::string_view separator) const {
    // A code or name holding a separator would change what the rest of the save reads.
    if (code.empty() || !StringExtension::IsBlockSafe(code) || !StringExtension::IsBlockSafe(name))
        return false;
    // Written only after the checks have passed, so a friend that is refused leaves no stray
    // separator in the output.
    out.text(separator);
    out.field("c", code);
    out.field("n", name);
    return true;
}
