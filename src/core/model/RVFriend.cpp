#include "core/model/RVFriend.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"

std::optional<RVFriend> RVFriend::FromBlock(const std::string& block) {
    const auto code = StringExtension::GetBlock(block, "c");
    if (!code || code->empty()) return std::nullopt;
    RVFriend f;
    f.code = *code;
    f.name = StringExtension::GetBlock(block, "n").value_or("");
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
    if (code.empty() || !StringExtension::IsBlockSafe(code) || !StringExtension::IsBlockSafe(name)) return false;
    out.text(separator);
    out.field("c", code);
    out.field("n", name);
    return true;
}
