#include "core/model/RVPartsInfo.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"

void RVPartsInfo::FromBlock(const std::string& block) {
    if (const auto v = StringExtension::GetBlock(block, "eID")) engineId = StringExtension::LenientInt32(*v);
    if (const auto v = StringExtension::GetBlock(block, "c")) count = StringExtension::LenientInt32(*v);
}

std::string RVPartsInfo::ToBlock() const {
    BlockWriter out;
    WriteBlock(out);
    return std::move(out).take();
}

void RVPartsInfo::WriteBlock(BlockWriter& out) const {
    out.field("eID", engineId);
    out.field("c", count);
}
