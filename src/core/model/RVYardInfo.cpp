/*
 * Converts one yard entry to and from a block, using the same three keys in both directions.
 */
#include "core/model/RVYardInfo.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"

std::shared_ptr<RVYardInfo> RVYardInfo::FromBlock(const Block& block) {
    auto info = std::make_shared<RVYardInfo>(0, RVYardType::engine, 0);
    // An absent "eID" or "c" leaves the 0 set by the constructor.
    if (const auto v = block.Get("eID")) info->engineID = StringExtension::LenientInt32(v->text());
    if (const auto v = block.Get("c")) info->count = StringExtension::LenientInt32(v->text());
    int32_t type = 0;
    if (!StringExtension::ReadOptionalInt32(block, "t", type)) return nullptr;
    // Checked before the cast: 2 (none) is accepted, while -1 or 3 rejects the whole entry.
    if (type < 0 || type > int32_t(RVYardType::none)) return nullptr;
    info->partType = RVYardType(type);
    return info;
}

std::string RVYardInfo::ToBlock() const {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVYardInfo::WriteBlock(BlockWriter& out) const {
    out.field("eID", engineID);
    out.field("c", count);
    out.field("t", int(partType));
}
