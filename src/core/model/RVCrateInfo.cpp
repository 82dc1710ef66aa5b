/*
 * Carries a crate level and count through a small block, starting from 0 and 0 so that a field
 * left out still has a defined value.
 */
#include "core/model/RVCrateInfo.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"

std::shared_ptr<RVCrateInfo> RVCrateInfo::FromBlock(const Block& block) {
    auto info = std::make_shared<RVCrateInfo>(0, 0);
    if (!StringExtension::ReadOptionalInt32(block, "l", info->level)) return nullptr;
    if (!StringExtension::ReadOptionalInt32(block, "c", info->num)) return nullptr;
    return info;
}

std::string RVCrateInfo::ToBlock() const {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVCrateInfo::WriteBlock(BlockWriter& out) const {
    out.field("l", level);
    out.field("c", num);
}
