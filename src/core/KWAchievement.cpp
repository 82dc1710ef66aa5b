/*
 * Keeps one process-wide list of award numbers with their percentages, and pays out when an award
 * first reaches 100. Progress enters through Complete, which compares the new percentage with the
 * stored one before overwriting it. Saving walks the list into tagged fields. Loading goes through
 * Parse and then Adopt, which replaces the list directly, so restored awards are neither reported
 * nor rewarded again. Titles and descriptions are not stored but cut from each award's
 * "Title:Description" text.
 */
#include "core/KWAchievement.h"

#include <algorithm>

#include "core/BlockWriter.h"
#include "core/EnumUtils.h"
#include "core/KWUtils.h"
#include "core/RVModelSignals.h"
#include "core/RVPlayer.h"
#include "core/StringExtension.h"
#include "core/model/RVCrates.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/StandIns.h"

KWAchievement::Records KWAchievement::_complete;

namespace {
// The awards' ids on the platform's game service.
const char* const kPlayIDs[26] = {
    "railvane.award.mintu_tycoon",       "railvane.award.train_empire",
    "railvane.award.steel_titan",        "railvane.award.iron_fleet",
    "railvane.award.operation_europe",   "railvane.award.operation_africa",
    "railvane.award.operation_namerica", "railvane.award.operation_asia",
    "railvane.award.operation_samerica", "railvane.award.operation_oceania",
    "railvane.award.monopoly_europe",    "railvane.award.monopoly_africa",
    "railvane.award.monopoly_namerica",  "railvane.award.monopoly_asia",
    "railvane.award.monopoly_samerica",  "railvane.award.monopoly_oceania",
    "railvane.award.fully_licensed",     "railvane.award.starting_event",
    "railvane.award.current_event",      "railvane.award.main_event",
    "railvane.award.steamer_set",        "railvane.award.express_set",
    "railvane.award.standard_set",       "railvane.award.zephyr_set",
    "railvane.award.freighter_set",      "railvane.award.hybrid_set",
};

std::string description(int32_t achievement) {
    return EnumUtils::stringValueOf(static_cast<RVAchievementType>(achievement));
}
}  // namespace

void KWAchievement::Complete(RVAchievementType achievement, int32_t percent) {
    Complete(static_cast<int32_t>(achievement), percent);
}

void KWAchievement::Complete(int32_t achievement, int32_t percent) {
    // This test has to run before the record is updated below: once 100 is stored, IsComplete
    // returns true and the reward would be skipped. Repeating 100 for a finished award therefore
    // pays nothing.
    if (percent == 100 && !IsComplete(achievement)) {
        const auto& svc = platform::services();
        // A preference that was never set reads as 0, so reporting stays off until it is stored as
        // 1. The reward below does not depend on it.
        const bool enabled = svc.prefs && svc.prefs->getInt("Google_Play", 0) == 1;
        if (enabled && svc.gameServices && svc.gameServices->isSignedIn()) {
            if (const auto id = playID(achievement)) svc.gameServices->reportProgress(*id, 100.0);
        }
        RVModelSignals::SignalAwardEarned.raise(achievement);
        RVPlayer::setBux(RVPlayer::bux() + 20);
        RVCrates::addCrate(-1, 1);
    }
    // An award has at most one record here: a known one is changed in place and keeps its
    // position, a new one goes to the end.
    auto it = std::find_if(_complete.begin(), _complete.end(),
                           [&](const auto& r) { return r.first == achievement; });
    if (it != _complete.end())
        it->second = percent;
    else
        _complete.emplace_back(achievement, percent);
}

bool KWAchievement::IsComplete(RVAchievementType achievement) {
    return IsComplete(static_cast<int32_t>(achievement));
}

bool KWAchievement::IsComplete(int32_t achievement) {
    for (const auto& [award, percent] : _complete)
        if (award == achievement) return percent == 100;
    return false;
}

// Parse reads award numbers up to this count, and playID repeats it as the size of its table. A
// 27th award needs all of them raised together, or its progress would be saved but not loaded.
int32_t KWAchievement::NumAchievements() { return 26; }
// Awards earned: a record still short of 100 % is progress, not an award.
int32_t KWAchievement::NumCompleted() {
    return static_cast<int32_t>(
        std::count_if(_complete.begin(), _complete.end(), [](const auto& r) { return r.second == 100; }));
}

std::string KWAchievement::DisplayTitle(int32_t achievement) {
    const std::string text = description(achievement);
    // Without a colon, find gives npos and the whole text becomes the title.
    return text.substr(0, text.find(':'));
}

std::string KWAchievement::DisplayDescription(int32_t achievement) {
    const std::string text = description(achievement);
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return "";
    const size_t next = text.find(':', colon + 1);
    // Takes what lies between the first and second colon, or up to the end when there is one
    // colon: "A:B:C" gives "B".
    return text.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
}

std::optional<std::string> KWAchievement::playID(int32_t achievement) {
    // Awards count from 1 and the table from 0, so award 17 reads entry 16, "fully_licensed"; None
    // (0) has no id.
    if (achievement < 1 || achievement > 26) return std::nullopt;
    return std::string(kPlayIDs[achievement - 1]);
}

const KWAchievement::Records& KWAchievement::records() { return _complete; }

std::string KWAchievement::ToBlock() {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void KWAchievement::WriteBlock(BlockWriter& out) {
    for (const auto& [award, percent] : _complete) {
        out.open("awd", award);
        out.number(percent);
        out.close("awd", award);
    }
}

std::optional<KWAchievement::Records> KWAchievement::Parse(const Block& blocks) {
    Records records;
    for (int32_t n = 1; n <= NumAchievements(); ++n) {
        const auto text = blocks.Get("awd" + std::to_string(n));
        if (!text) continue;
        const auto v = StringExtension::StrictInt32(text->text());
        // A missing field just means no progress, but one unreadable number rejects the whole set.
        if (!v) return std::nullopt;
        records.emplace_back(n, *v);
    }
    return records;
}

void KWAchievement::Adopt(const Records& saved) { _complete = saved; }

bool KWAchievement::FromBlock(const Block& block) {
    // Parsing into a separate list first leaves the current records untouched when the block is
    // refused.
    const auto saved = Parse(block);
    if (!saved) return false;
    Adopt(*saved);
    return true;
}
