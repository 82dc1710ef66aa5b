/*
 * Keeps the number of parts held per engine in one shared list, prices a part, and turns the list
 * into a save block and back. Lookups go through partsForEngineID, which appends a missing entry,
 * so even a plain query can grow the list. Loading has two steps: Parse builds a separate list and
 * Adopt puts it in place of the live one, so a block that fails to parse leaves the parts held
 * untouched.
 */
#include "core/model/RVParts.h"

#include <cmath>

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/StringExtension.h"
#include "core/model/RVEngineInfo.h"

RVParts RVParts::instance;

RVParts::PartList& RVParts::parts() { return instance._parts; }

int RVParts::partsCount() {
    int sum = 0;
    for (const auto& p : instance._parts) sum += p->count;
    return sum;
}

RVPartsInfo& RVParts::partsForEngineID(int engineID) {
    for (const auto& p : instance._parts)
        if (p->engineId == engineID) return *p;
    instance._parts.push_back(std::make_shared<RVPartsInfo>(engineID, 0));
    return *instance._parts.back();
}

void RVParts::addParts(int engineId, int num) {
    auto& parts = partsForEngineID(engineId);
    parts.count = KWUtils::SaturatingAdd(parts.count, num);
}

int RVParts::craftCostForEngineID(int engineID) {
    const RVEngineInfo e(engineID, "E");
    // The whole sum is divided, then rounded up: 4 cars, speed 0.5 and fuel capacity 100 give (4 +
    // 50) / 12 = 4.5, so 5.
    return int(std::ceil((float(e._maxCars) + e._speed * float(e._fuelCapacity)) / 12.0f));
}

int RVParts::giftCostForEngineID(int engineID) {
    return RVPlayer::isVip ? 0 : craftCostForEngineID(engineID);
}

void RVParts::takeGiftedPart(int engineID) {
    RVPlayer::setBux(RVPlayer::bux() - giftCostForEngineID(engineID));
    auto& parts = partsForEngineID(engineID);
    if (parts.count > 0) parts.count -= 1;
}

std::optional<RVParts::PartList> RVParts::Parse(const Block& blocks) {
    PartList list;
    const auto countText = blocks.Get("pcount");
    // A block without "pcount" reads as an empty list, while a missing numbered entry below
    // rejects the whole block.
    if (!countText) return list;
    const int32_t n = StringExtension::LenientInt32(countText->text());
    for (int32_t i = 0; i < n; ++i) {
        const auto entry = blocks.Get("p" + std::to_string(i));
        if (!entry) return std::nullopt;
        auto info = std::make_shared<RVPartsInfo>(0, 0);
        info->FromBlock(*entry);
        list.push_back(std::move(info));
    }
    return list;
}

void RVParts::Adopt(PartList parts) { instance._parts = std::move(parts); }

bool RVParts::FromBlock(const Block& block) {
    auto parsed = Parse(block);
    if (!parsed) return false;
    Adopt(std::move(*parsed));
    return true;
}

std::string RVParts::ToBlock() {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVParts::WriteBlock(BlockWriter& out) { out.records("pcount", "p", instance._parts); }
