/*
 * Holds crates as entries of a level and a count, beside two running totals: one for levels above
 * zero and one for the rest. addCrate moves a total and the entries together, then raises the
 * balance signal, so listeners see the new counts. Loading takes two steps: Parse builds a
 * separate Saved value and Adopt puts it in place, so a save that fails to read leaves the current
 * crates as they were.
 */
#include "core/model/RVCrates.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/RVModelSignals.h"
#include "core/RVSeededRandom.h"
#include "core/StringExtension.h"

RVCrates RVCrates::instance;

RVCrates::CrateList& RVCrates::crates() { return instance._crates; }
int RVCrates::crateCount() { return instance._numCrates; }
int RVCrates::specialCrateCount() { return instance._numSpecialCrates; }
int RVCrates::totalCrateCount() { return instance._numCrates + instance._numSpecialCrates; }

std::shared_ptr<RVCrateInfo> RVCrates::getCrate() {
    if (totalCrateCount() == 0) return nullptr;
    const auto& list = instance._crates;
    const int n = int(list.size());
    if (n == 0) return nullptr;
    const int start = RVSeededRandom::engine().Next(0, n);
    for (int i = 0; i < n; ++i) {
        // Wraps round from the random start to the first normal crate in stock, so a special crate
        // passes its turn to the next entry. With levels -1, 2 and 5 in stock, starts 0 and 1 both
        // give level 2 and start 2 gives level 5.
        const auto& c = list[size_t((start + i) % n)];
        if (c->num >= 1 && c->level > 0) return c;
    }
    return nullptr;
}

std::shared_ptr<RVCrateInfo> RVCrates::getSpecialCrate() {
    for (const auto& c : instance._crates)
        if (c->level < 0 && c->num >= 1) return c;
    return nullptr;
}

void RVCrates::addCrate(int level, int num) {
    int& total = level < 1 ? instance._numSpecialCrates : instance._numCrates;
    total = KWUtils::SaturatingAdd(total, num);
    bool matched = false;
    auto& list = instance._crates;
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->level == level) {
            matched = true;
            (*it)->num = KWUtils::SaturatingAdd((*it)->num, num);
            // A negative num takes crates away, and an entry that runs out leaves the list. erase
            // returns the following entry, so the increment below must be skipped.
            if ((*it)->num <= 0) {
                it = list.erase(it);
                continue;
            }
        }
        ++it;
    }
    if (!matched && num > 0) list.push_back(std::make_shared<RVCrateInfo>(level, num));
    RVModelSignals::SignalBalanceChanged.raise(RVBalance::Crates, true);
}

std::optional<RVCrates::Saved> RVCrates::Parse(const Block& blocks) {
    Saved saved;
    int32_t n = 0;
    // A save without "ccount" reads as owning no crates, not as a failure.
    if (!blocks.Has("ccount")) return saved;
    if (!StringExtension::ReadRequiredInt32(blocks, "ccount", n)) return std::nullopt;
    for (int32_t i = 0; i < n; ++i) {
        const auto entry = blocks.Get("c" + std::to_string(i));
        if (!entry) return std::nullopt;
        auto info = RVCrateInfo::FromBlock(*entry);
        if (!info) return std::nullopt;
        // The totals are not written to the save but rebuilt here, before info is moved into the
        // list.
        if (info->level <= 0)
            saved.numSpecialCrates += info->num;
        else
            saved.numCrates += info->num;
        saved.crates.push_back(std::move(info));
    }
    return saved;
}

void RVCrates::Adopt(Saved saved) {
    instance._crates = std::move(saved.crates);
    instance._numCrates = saved.numCrates;
    instance._numSpecialCrates = saved.numSpecialCrates;
}

bool RVCrates::FromBlock(const Block& block) {
    auto parsed = Parse(block);
    if (!parsed) return false;
    Adopt(std::move(*parsed));
    return true;
}

std::string RVCrates::ToBlock() {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVCrates::WriteBlock(BlockWriter& out) { out.records("ccount", "c", instance._crates); }
