/*
 * Runs the daily event on static state: the day's seed, the event city, the cars delivered and the
 * number of events completed. CurrentEvent is the hub, since it notices a new date, clears the
 * count and draws the city. The other queries reach it directly or through EventGoal before they
 * use the count. MakeDeliveries adds cars until the goal is reached, then pays the reward once and
 * stops counting for that day.
 */
#include "core/model/RVEvents.h"

#include "core/BlockWriter.h"
#include "core/KWAchievement.h"
#include "core/KWUtils.h"
#include "core/RVModelSignals.h"
#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVStats.h"
#include "platform/DateTime.h"
#include "platform/Resources.h"
#include "platform/Services.h"

int RVEvents::eseed = 0;
int RVEvents::eventCityId = 0;
int RVEvents::completed = 0;
int RVEvents::_delivered = 0;
const platform::Color RVEvents::eColor = platform::Color::bytes(0, 198, 255, 1.0f);

namespace {
struct EventTable {
    const platform::Resources* source = nullptr;
    std::vector<RVEventInfo> events;
};
}  // namespace

const std::vector<RVEventInfo>& RVEvents::events() {
    static EventTable table;
    const platform::Resources* res = platform::services().resources;
    // The table is kept as long as the resource source is the same object. A new source replaces
    // the vector, so references to its events must not be held across such a change. A source
    // without the events text is remembered as an empty table and not asked again.
    if (table.source == res && res != nullptr) return table.events;
    table = EventTable{};
    table.source = res;
    if (!res) return table.events;
    const auto text = res->text("Text/events");
    if (!text) return table.events;
    for (const std::string& piece : StringExtension::Split(*text, "---\n")) {
        if (!piece.empty()) table.events.emplace_back(piece);
    }
    return table.events;
}

void RVEvents::redrawCity(int cityID) {
    if (auto city = RVCities::cityWithID(cityID)) city->Redraw();
}

const RVEventInfo& RVEvents::CurrentEvent() {
    static const RVEventInfo none;
    const auto& defs = events();
    const platform::DateTime now = platform::DateTime::Now();
    // Day 60 of 2025 gives 2085. Neighbouring days always differ, also across New Year, which is
    // what the comparison with eseed needs.
    const int seed = now.Year() + now.DayOfYear();
    // The day's first draw picks its event. Asked for many times a frame and for every job offered:
    // drawn once per day's seed.
    static int drawnFor = 0;  // no day's seed is 0
    static int32_t firstDraw = 0;
    if (drawnFor != seed) {
        firstDraw = RVSeededRandom(seed).Next();
        drawnFor = seed;
    }
    // firstDraw comes from a fresh generator with the same seed, so it equals eventDraw below. The
    // event draw must therefore stay the first one; with the city drawn first, the day's event
    // would change after the first call.
    if (seed == eseed) return defs.empty() ? none : defs[static_cast<size_t>(firstDraw) % defs.size()];
    RVSeededRandom rand(seed);
    _delivered = 0;
    // Set before the redraws, so that a question about today's event asked during one takes the
    // short path above instead of starting the day again.
    eseed = seed;
    const auto candidates = RVCities::visableCities();
    const int32_t eventDraw = rand.Next();
    if (eventCityId > 0) redrawCity(eventCityId);
    const int32_t cityDraw = rand.Next();
    // With no visible city the previous event city stays.
    if (!candidates.empty()) {
        eventCityId = candidates[static_cast<size_t>(cityDraw) % candidates.size()]->cityID;
        redrawCity(eventCityId);
    }
    return defs.empty() ? none : defs[static_cast<size_t>(eventDraw) % defs.size()];
}

std::string RVEvents::CurrentStory() {
    // The city is looked up before today's event is evaluated, as the event screen relies on.
    std::string cityName;
    if (auto city = RVCities::cityWithID(eventCityId)) cityName = city->name;
    std::string story = CurrentEvent().story;
    std::string out;
    for (size_t i = 0; i < story.size(); ++i) {
        // RVEventInfo lowercases the story, so a "%C" in the table arrives here as "%c" too. Other
        // percent signs, including one at the very end, are copied as they are.
        if (story[i] == '%' && i + 1 < story.size() && story[i + 1] == 'c') {
            out += cityName;
            ++i;
        } else {
            out += story[i];
        }
    }
    return out;
}

int RVEvents::EventGoal() { return CurrentEvent().jobsIn ? InEventGoal : OutEventGoal; }

int RVEvents::GoalsHit() {
    // The goal must be asked for before _delivered is read, because EventGoal may start a new day
    // and clear the count. With a goal of 50, 53 cars make one goal hit here and 3 towards the
    // next in DeliveredTowardsNextGoal.
    const int goal = EventGoal();
    return _delivered / goal;
}

int RVEvents::DeliveredTowardsNextGoal() {
    const int goal = EventGoal();
    return _delivered % goal;
}

int RVEvents::TotalDelivered() {
    // Called for its side effect: on a new date it clears the count returned below.
    CurrentEvent();
    return _delivered;
}

int RVEvents::SecondsRemaining() {
    const platform::DateTime now = platform::DateTime::Now();
    // Runs from 86400 at midnight down to 1 at 23:59:59, by the same clock that sets the day's
    // seed.
    return 86400 - now.Hour() * 3600 - now.Minute() * 60 - now.Second();
}

bool RVEvents::IsEventJob(const RVJobInfo& job) {
    // Once the goal is hit no job counts as an event job for the rest of the day. The call also
    // brings eventCityId up to date before it is compared.
    if (GoalsHit() > 0) return false;
    const RVEventInfo& ev = CurrentEvent();
    if (job.carID != ev.jobcar) return false;
    return ev.jobsIn ? job.endCityID == eventCityId : job.startCityID == eventCityId;
}

void RVEvents::MakeDeliveries(int numCars) {
    const int before = GoalsHit();
    if (before >= 1) return;
    // The cars are added unchecked, so the caller must pass only those of event jobs.
    _delivered += numCars;
    if (GoalsHit() <= before) return;

    RVPlayer::setBux(RVPlayer::bux() + 20);
    RVModelSignals::SignalEventGoalReached.raise();
    RVStats::setEvents(RVStats::events() + 1);
    // Level -1 makes this a special crate, the kind getSpecialCrate hands out.
    RVCrates::addCrate(-1, 1);
    ++completed;
    // The three achievements come at 1, 10 and 100 completed events, and the IsComplete tests keep
    // them from being reported again.
    if (completed > 0 && !KWAchievement::IsComplete(RVAchievementType::StartingEvent))
        KWAchievement::Complete(RVAchievementType::StartingEvent, 100);
    if (completed > 9 && !KWAchievement::IsComplete(RVAchievementType::CurrentEvent))
        KWAchievement::Complete(RVAchievementType::CurrentEvent, 100);
    if (completed >= 100 && !KWAchievement::IsComplete(RVAchievementType::MainEvent))
        KWAchievement::Complete(RVAchievementType::MainEvent, 100);
    if (eventCityId > 0) redrawCity(eventCityId);
}

std::string RVEvents::ToBlock() {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVEvents::WriteBlock(BlockWriter& out) {
    out.field("eseed", eseed);
    out.field("edel", _delivered);
    out.field("ecity", eventCityId);
    out.field("ecom", completed);
}

RVEvents::Saved RVEvents::Parse(const Block& block) {
    Saved s;
    s.eseed = StringExtension::LenientBlockInt32(block, "eseed");
    s.delivered = StringExtension::LenientBlockInt32(block, "edel");
    s.eventCityId = StringExtension::LenientBlockInt32(block, "ecity");
    s.completed = StringExtension::LenientBlockInt32(block, "ecom");
    return s;
}

void RVEvents::Adopt(const Saved& saved) {
    // Evaluating first lets the saved values have the last word. A save from today carries on with
    // its count and city; one from another day has a different eseed, so the next CurrentEvent
    // starts the day afresh and only completed carries over.
    CurrentEvent();
    eseed = saved.eseed;
    _delivered = saved.delivered;
    eventCityId = saved.eventCityId;
    completed = saved.completed;
}

void RVEvents::FromBlock(const Block& block) { Adopt(Parse(block)); }
