/*
 * Reads and writes one engine's part count as the fields "eID" and "c".
 */
#include "core/model/RVPartsInfo.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"

void RVPartsInfo::FromBlock(const Block& block) {
    // An absent key leaves the member as it was; RVParts::Parse passes in zeros, so there it reads
    // as 0.
    if (const auto v = block.Get("eID")) engineId = StringExtension::LenientInt32(v->text());
    if (const auto v = block.Get("c")) count = StringExtension::LenientInt32(v->text());
}

std::string RVPartsInfo::ToBlock() const {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVPartsInfo::WriteBlock(BlockWriter& out) const {
    out.field("eID", engineId);
    out.field("c", count);
}
