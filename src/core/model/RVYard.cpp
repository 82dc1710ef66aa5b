/*
 * Keeps one shared list of counted parts, each entry identified by engine id and part type.
 * addItem merges into a matching entry and drops it when its count runs out. Loading has two
 * steps: Parse builds a separate list, and Adopt puts it in place of the current one.
 */
#include "core/model/RVYard.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"

RVYard RVYard::instance;

RVYard::ItemList& RVYard::items() { return instance._items; }

int RVYard::yardCount() {
    int sum = 0;
    for (const auto& i : instance._items) sum += i->count;
    return sum;
}

// Hands out the yard's own entry, not a copy, so a change made through it shows in the yard.
std::shared_ptr<RVYardInfo> RVYard::getYardInfo(int engineID, RVYardType type) {
    for (const auto& i : instance._items)
        if (i->engineID == engineID && i->partType == type) return i;
    return nullptr;
}

void RVYard::addItem(int engineID, RVYardType type, int num) {
    bool matched = false;
    auto& list = instance._items;
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->engineID == engineID && (*it)->partType == type) {
            matched = true;
            (*it)->count = KWUtils::SaturatingAdd((*it)->count, num);
            if ((*it)->count <= 0) {
                // erase already gives the next entry; stepping on as well would skip one or run
                // past the end.
                it = list.erase(it);
                continue;
            }
        }
        ++it;
    }
    // A negative num for a part the yard does not hold changes nothing.
    if (!matched && num > 0) list.push_back(std::make_shared<RVYardInfo>(engineID, type, num));
}

std::optional<RVYard::ItemList> RVYard::Parse(const Block& blocks) {
    ItemList list;
    const auto countText = blocks.Get("ycount");
    // No count means an empty yard, which is a success; nullopt is kept for an entry that is
    // missing or does not read.
    if (!countText) return list;
    const int32_t n = StringExtension::LenientInt32(countText->text());
    for (int32_t i = 0; i < n; ++i) {
        const auto entry = blocks.Get("y" + std::to_string(i));
        if (!entry) return std::nullopt;
        auto info = RVYardInfo::FromBlock(*entry);
        if (!info) return std::nullopt;
        list.push_back(std::move(info));
    }
    return list;
}

void RVYard::Adopt(ItemList items) { instance._items = std::move(items); }

bool RVYard::FromBlock(const Block& block) {
    auto parsed = Parse(block);
    // Nothing has been replaced at this point, so a failed read leaves the current yard as it was.
    if (!parsed) return false;
    Adopt(std::move(*parsed));
    return true;
}

std::string RVYard::ToBlock() {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVYard::WriteBlock(BlockWriter& out) { out.records("ycount", "y", instance._items); }
