/*
 * Holds one train's state, from engine, jobs and trip to fuel, wear and colour, and reads and
 * writes it as a save block. A journey goes through loadJob, depart and settleArrivals, which
 * calls trainArrive for each leg due, to pay out its jobs. Some values are worked out when asked
 * for: currentFuel starts from the level and arrival time that depart stored, and offeredJobs
 * compares numTrips, which depart raises, to see whether its deal is stale. lastRepair grows by
 * the distance of each trip and feeds both shouldBreak and repairCost.
 */
#include "core/model/RVTrainInfo.h"

#include <algorithm>
#include <cmath>

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/RVModelSignals.h"
#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/StringExtension.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEvents.h"
#include "core/model/RVStats.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "platform/Resources.h"
#include "platform/Services.h"

// The palette size is repeated as a plain 12 in paletteIndex, cycleTrainColor and the default
// colour of both readers, so adding a colour means changing those too.
const std::array<RVTrainInfo::RGB, 12> RVTrainInfo::trainColors = {{
    {38, 136, 255},
    {163, 247, 0},
    {255, 0, 147},
    {0, 247, 244},
    {255, 0, 0},
    {182, 73, 255},
    {251, 148, 11},
    {249, 255, 0},
    {0, 255, 168},
    {255, 224, 196},
    {255, 121, 140},
    {212, 212, 212},
}};

namespace {
int paletteIndex(int index) {
    // A colour index read from a save may be any number; the palette is always indexed in range.
    const int m = index % 12;
    // The remainder keeps the sign of the index in C++: -1 % 12 is -1, which becomes 11 here.
    return m < 0 ? m + 12 : m;
}
}  // namespace

void RVTrainInfo::applyColor() {
    const RGB c = trainColors[static_cast<size_t>(paletteIndex(colorIndex))];
    trainColor = platform::Color::bytes(c.r, c.g, c.b, 1.0f);
}

// Fills a new train and returns it only when every required value could be read; otherwise the
// result is null. The order matters in places: the trip and the default colour need the train id,
// and the default name needs the engine.
std::shared_ptr<RVTrainInfo> RVTrainInfo::FromBlock(const Block& blocks) {
    auto train = std::make_shared<RVTrainInfo>();
    int32_t engineID = 0;
    if (!StringExtension::ReadRequiredInt32(blocks, "id", train->trainID) ||
        !StringExtension::ReadRequiredInt32(blocks, "nT", train->numTrips) ||
        !StringExtension::ReadRequiredInt32(blocks, "eId", engineID))
        return nullptr;
    const auto last = blocks.Get("l");
    if (!last) return nullptr;
    const auto lastSeconds = StringExtension::StrictDouble(last->text());
    const auto lastDate = lastSeconds ? KWUtils::DateFromSavedSeconds(*lastSeconds) : std::nullopt;
    if (!lastDate) return nullptr;
    train->lastArrive = *lastDate;
    if (!StringExtension::ReadRequiredInt32(blocks, "f", train->fuel)) return nullptr;

    const auto loadoutBlock = blocks.Get("eL");
    // Like the name, a loadout holding a separator would be written back as something else.
    if (loadoutBlock && !StringExtension::IsBlockSafe(loadoutBlock->text())) return nullptr;
    const std::string loadout = loadoutBlock ? loadoutBlock->str() : "E";
    train->engineInfo = RVEngineInfo(engineID, loadout);
    // An engine the table does not know has no speed: its train would never arrive.
    if (!train->engineInfo.name) return nullptr;

    int32_t jobCount = 0;
    if (!StringExtension::ReadOptionalInt32(blocks, "jcount", jobCount)) return nullptr;
    train->jobs.reserve(blocks.RoomFor(jobCount));
    for (int32_t i = 0; i < jobCount; ++i) {
        const auto text = blocks.Get("j" + std::to_string(i));
        if (!text) return nullptr;
        auto job = RVJobInfo::FromBlock(*text);
        if (!job) return nullptr;
        train->jobs.push_back(std::move(job));
    }

    if (const auto tripText = blocks.Get("trip")) {
        train->trip = RVTrip::FromBlock(*tripText);
        if (!train->trip) return nullptr;
        // The trip gets its train's id from here, so the two agree whatever the trip block holds.
        train->trip->trainID = train->trainID;
    }

    const auto name = blocks.Get("name");
    // A name holding a separator would be written back as something else.
    if (name && !StringExtension::IsBlockSafe(name->text())) return nullptr;
    // WriteBlock leaves out a name equal to the engine's own, and this fallback restores it.
    train->name =
        name ? std::string(StringExtension::Trim(name->text())) : train->engineInfo.name.value_or("");

    if (!StringExtension::ReadOptionalInt32(blocks, "lR", train->lastRepair) ||
        !StringExtension::ReadOptionalInt32(blocks, "b", train->brokenPart) ||
        !StringExtension::ReadOptionalInt32(blocks, "bt", train->brakeTrips))
        return nullptr;

    // The stay's dealt jobs, when the save was made during the same stay.
    int32_t dealtCount = -1;
    if (!StringExtension::ReadOptionalInt32(blocks, "dealt", dealtCount)) return nullptr;
    // Presence is tested apart from the value, because a stored 0 has a meaning: jobs were dealt
    // for this stay and there were none. The absent key leaves the deal open for offeredJobs.
    if (blocks.Get("dealt")) {
        if (dealtCount < 0) return nullptr;
        train->dealtJobs.reserve(blocks.RoomFor(dealtCount));
        for (int32_t i = 0; i < dealtCount; ++i) {
            const auto text = blocks.Get("dj" + std::to_string(i));
            if (!text) return nullptr;
            auto job = RVJobInfo::FromBlock(*text);
            if (!job) return nullptr;
            train->dealtJobs.push_back(std::move(job));
        }
        // Ties the jobs read to the present stay, so offeredJobs returns them rather than dealing
        // new ones after a reload.
        train->dealtForTrips = train->numTrips;
    }

    const auto clr = blocks.Get("clr");
    // Without a stored colour the id picks one: train 13 gets colour 1. The index may be out of
    // range here, as applyColor wraps it.
    train->colorIndex = clr ? StringExtension::LenientInt32(clr->text()) : train->trainID % 12;
    train->applyColor();
    return train;
}

// Builds a train from named arguments instead of a save block. Numbers arrive as text and are read
// strictly, apart from the colour; a bad job or trip rejects the whole train.
std::shared_ptr<RVTrainInfo> RVTrainInfo::FromArgs(const RVArgs& args) {
    auto number = [&](const char* key) -> std::optional<int32_t> {
        const auto text = RVArgReader::Text(args, key);
        return text ? StringExtension::StrictInt32(*text) : std::nullopt;
    };
    const auto id = number("id"), trips = number("numTrips"), engine = number("engineId"),
               fuel = number("fuel");
    const auto lastText = RVArgReader::Text(args, "last");
    const auto last = lastText ? StringExtension::StrictDouble(*lastText) : std::nullopt;
    const auto lastDate = last ? KWUtils::DateFromSavedSeconds(*last) : std::nullopt;
    // A missing argument and an unreadable one look the same at this point, and either one rejects
    // the train.
    if (!id || !trips || !engine || !fuel || !lastDate) return nullptr;
    auto train = std::make_shared<RVTrainInfo>();
    train->trainID = *id;
    train->numTrips = *trips;
    train->fuel = *fuel;
    train->lastArrive = *lastDate;
    train->engineInfo = RVEngineInfo(*engine, RVArgReader::Text(args, "engineLayout").value_or("E"));
    if (const auto* jobs = RVArgReader::List(args, "jobs")) {
        for (const RVArgs& jobArgs : *jobs) {
            auto job = RVJobInfo::FromArgs(jobArgs);
            if (!job) return nullptr;
            train->jobs.push_back(std::move(job));
        }
    }
    if (const auto* tripArgs = RVArgReader::Map(args, "trip")) {
        train->trip = RVTrip::FromArgs(*tripArgs);
        if (!train->trip) return nullptr;
        train->trip->trainID = train->trainID;
    }
    train->name = RVArgReader::Text(args, "name").value_or(train->engineInfo.name.value_or(""));
    for (auto [key, field] :
         {std::pair{"lastRepair", &train->lastRepair}, std::pair{"brokenPart", &train->brokenPart}}) {
        // An absent key keeps the field's default, while a key that is present but unreadable
        // rejects the train.
        if (!RVArgReader::Has(args, key)) continue;
        const auto v = number(key);
        if (!v) return nullptr;
        *field = *v;
    }
    const auto colour = RVArgReader::Text(args, "cIndex");
    train->colorIndex = colour ? StringExtension::LenientInt32(*colour) : train->trainID % 12;
    train->applyColor();
    return train;
}

std::string RVTrainInfo::ToBlock() const {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVTrainInfo::WriteBlock(BlockWriter& out) const {
    out.field("id", trainID);
    out.field("eId", engineInfo.engineID);
    out.field("eL", engineInfo.loadout);
    out.field("nT", numTrips);
    out.field("l", KWUtils::SavedSeconds(lastArrive));
    out.field("f", fuel);
    // A name is stored only when it differs from the engine's, or, for an engine without a name,
    // when it is not empty.
    if (engineInfo.name ? name != *engineInfo.name : !name.empty()) out.field("name", name);
    out.field("lR", lastRepair);
    out.field("b", brokenPart);
    out.field("bt", brakeTrips);
    out.field("clr", colorIndex);
    out.field("jcount", static_cast<int>(jobs.size()));
    for (size_t i = 0; i < jobs.size(); ++i) {
        out.open("j", i);
        jobs[i]->WriteBlock(out);
        out.close("j", i);
    }
    // A train that has no trip yet (a new railroad before it is placed) writes none, so the save still reads.
    if (trip) {
        out.open("trip");
        trip->WriteBlock(out);
        out.close("trip");
    }
    // After every field of the train's own, so that none of its keys is found inside these jobs.
    if (dealtForTrips == numTrips) {
        // A deal made for an earlier stay is not written, as numTrips has moved on since. A count
        // of 0 is written too and tells the reader that the deal took place.
        out.field("dealt", static_cast<int>(dealtJobs.size()));
        for (size_t i = 0; i < dealtJobs.size(); ++i) {
            out.open("dj", i);
            dealtJobs[i]->WriteBlock(out);
            out.close("dj", i);
        }
    }
}

// Deals once per stay and keeps the result, so asking again does not reshuffle the offer. The next
// departure raises numTrips, which makes the kept deal stale. The boost is applied on each call
// and is not part of what is remembered as dealt.
RVJobList RVTrainInfo::offeredJobs() {
    if (dealtForTrips != numTrips) {
        dealtJobs = RVUtils::dealJobs(*this);
        dealtForTrips = numTrips;
    }
    return RVUtils::boostedJobs(dealtJobs);
}

int RVTrainInfo::currentFuel() const {
    int64_t gain = 0;
    if (!trip || trip->complete) {
        // At rest, fuel grows with the time since arrival, in whole units; a part of a unit adds
        // nothing yet.
        const double seconds = platform::DateTime::Now().TotalSecondsSince(lastArrive);
        const double perUnit = RVPlayer::isVip ? SECONDS_PER_VIP_REFUEL_UNIT : SECONDS_PER_REFUEL_UNIT;
        gain = static_cast<int64_t>(std::trunc(seconds / perUnit));
    } else {
        // depart takes the fuel for the whole trip at once, so the distance still ahead is added
        // back to show it draining gradually. From 100 fuel, a trip of 60 stores 40; after 20
        // units the result is 40 + 40 = 80.
        gain = static_cast<int64_t>(trip->distance - trip->distanceTraveled());
    }
    // In 64 bits: a train that last arrived decades ago must come out full, not wrapped.
    const int64_t capacity = engineInfo.fuelCapacity();
    const int64_t value = static_cast<int64_t>(fuel) + gain;
    return static_cast<int>(value > capacity ? capacity : value);
}

int RVTrainInfo::fuelCost() const {
    const float missing = static_cast<float>(engineInfo.fuelCapacity() - currentFuel());
    // Each started 100 units of missing fuel costs 1: 250 missing cost 3, and a full train costs
    // 0.
    return static_cast<int>(std::ceil(missing / 100.0f));
}

float RVTrainInfo::trainSpeed() const { return brokenPart != 0 ? 0.05f : engineInfo.speed(); }

std::string RVTrainInfo::trainSpeedMPH() const {
    // The fraction is cut off for display; a speed of 0.5 reads "250 MPH".
    const float mph = trainSpeed() * 500.0f;
    return std::to_string(static_cast<int>(mph)) + " MPH";
}

int RVTrainInfo::carCount() const {
    int n = 0;
    for (const auto& job : jobs) n += job->numCars;
    return n;
}

int RVTrainInfo::maxCars() const { return engineInfo.maxCars(); }
bool RVTrainInfo::full() const { return carCount() == maxCars(); }
// This is the last stop of the current trip, also while the train is still on its way there; 0
// stands for no trip.
int RVTrainInfo::trainInCity() const { return trip ? trip->endCityID : 0; }
bool RVTrainInfo::isBroken() const { return brokenPart != 0; }

// Wear starts to count after 500 units and is compared with the fuel capacity. With a capacity of
// 100 the train does not break below a lastRepair of 700 and is sure to from 900 on; between the
// two a random draw decides.
bool RVTrainInfo::shouldBreak() const {
    const int f = engineInfo._fuelCapacity;
    const int d = lastRepair - 500;
    if (d < 2 * f) return false;
    if (d >= 4 * f) return true;
    int x = std::abs(4 * f - lastRepair - 500);
    // A remainder by 0 is undefined in C++, so a zero divisor is replaced before the draw.
    if (x == 0) x = 100;
    return RVSeededRandom::general().Next() % x < 10;
}

void RVTrainInfo::breakTrain() {
    brokenPart = 1;
    // Remembers the trip count at the breakdown, which brakeStr uses to pick its text. The message
    // thus stays the same for as long as this breakdown lasts.
    brakeTrips = numTrips;
}

void RVTrainInfo::repairTrain() {
    lastRepair = 0;
    brokenPart = 0;
}

int RVTrainInfo::repairCost() const { return (engineInfo.lvl < 5 ? 1 : 2) * (lastRepair - _baseRepairDist); }
int RVTrainInfo::repairCostParts() const { return 1; }

std::string RVTrainInfo::brakeStr() const {
    const platform::Resources* res = platform::services().resources;
    const auto text = res ? res->text("Text/breakdown") : std::nullopt;
    if (!text) return "";
    std::vector<std::string> lines;
    for (std::string& piece : StringExtension::Split(*text, "\n")) {
        // Splitting at "\n" leaves a "\r" on lines that end in both, and it would otherwise show
        // up in the text. A line holding nothing else then counts as blank and is skipped.
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        if (!piece.empty()) lines.push_back(std::move(piece));
    }
    if (lines.empty()) return "";
    const int n = static_cast<int>(lines.size());
    // Keeps the index in range for a negative count read from a save: -1 with 5 lines gives (-1 +
    // 5) % 5 = 4.
    const int idx = ((brakeTrips % n) + n) % n;
    const std::string& line = lines[static_cast<size_t>(idx)];
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        // Each "%t" in the line becomes the train's name; a "%" followed by anything else is
        // copied as it is.
        if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == 't') {
            out += name;
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

void RVTrainInfo::cycleTrainColor(int amt) {
    colorIndex += amt;
    if (colorIndex < 0) colorIndex += 12;
    colorIndex = paletteIndex(colorIndex);
    applyColor();
}

bool RVTrainInfo::loadJob(const std::shared_ptr<RVJobInfo>& job) {
    // A job is loaded whole or not at all: with 8 of 10 cars taken, a job of 3 is refused. The
    // separate full() test also turns away a job without cars once the train is full.
    if (!job || full() || carCount() + job->numCars > maxCars()) return false;
    jobs.push_back(job);
    return true;
}

bool RVTrainInfo::unloadJob(const std::shared_ptr<RVJobInfo>& job) {
    // The search compares pointers, so it takes the very object that was loaded; another job with
    // equal contents is not found.
    const auto it = std::find(jobs.begin(), jobs.end(), job);
    if (!job || it == jobs.end()) return false;
    jobs.erase(it);
    return true;
}

bool RVTrainInfo::depart(const std::shared_ptr<RVTrip>& planned) {
    if (!planned || planned->legs.empty()) return false;
    // Must come before the trip and lastArrive are replaced, since currentFuel works from the old
    // values of both.
    fuel = currentFuel() - int(planned->distance);
    planned->startTime = RVTrip::StartAt(platform::DateTime::UtcNow());
    planned->complete = false;
    // The end time depends on the start time set just above, and lastArrive is read from it below.
    planned->updateEndTime();
    trip = planned;
    numTrips += 1;
    // This lies in the future until the train gets there; refuelling at the destination is counted
    // from this moment.
    lastArrive = planned->endTime();
    lastRepair += int(planned->distance);
    // Up to level 3 the wear is cleared at each departure, so the distance just added does not
    // build up towards a breakdown.
    if (RVPlayer::level() <= 3) repairTrain();
    return true;
}

// Pays out the legs that are due and returns how many there were, not an amount of money. Working
// leg by leg delivers jobs for stops along the way as well as for the final city.
int RVTrainInfo::settleArrivals() {
    if (!trip || trip->offloadComplete) return 0;
    int paid = 0;
    for (const auto& leg : trip->legsNeedOffload()) {
        trainArrive(leg->endCityID);
        leg->legOffload = true;
        ++paid;
    }
    return paid;
}

// Takes off the jobs bound for this city, credits their rewards and returns them; the others stay
// aboard in their old order. Rewards are added up in local sums first, so each balance is changed
// once per arrival rather than once per job.
RVJobList RVTrainInfo::trainArrive(int cityID) {
    RVPlayer::addLostFoundPart();
    int32_t coins = 0;
    int32_t bux = 0;
    int64_t xp = 0;
    int32_t cars = 0;
    RVJobList removed;
    RVJobList kept;
    for (const auto& job : jobs) {
        if (job->endCityID != cityID) {
            kept.push_back(job);
            continue;
        }
        switch (job->jobType) {
            case RVJobType::Standard:
                cars += job->numCars;
                coins += RVUtils::jobReward(*job);
                xp += RVUtils::jobXP(*job);
                break;
            case RVJobType::VIP:
                cars += job->numCars;
                // VIP jobs are paid in bux, where standard jobs pay coins; both earn experience.
                bux += RVUtils::jobReward(*job);
                xp += RVUtils::jobXP(*job);
                break;
            case RVJobType::Crate:
                RVCrates::addCrate(1, 1);
                RVStats::setCrates(RVStats::crates() + 1);
                // A crate counts as one car in the statistics, whatever its numCars says.
                cars += 1;
                break;
            case RVJobType::SpecialCrate:
                RVCrates::addCrate(-1, 1);
                RVStats::setCrates(RVStats::crates() + 1);
                cars += 1;
                break;
            // The remaining kinds, local and global events and parts, earn no coins, bux or
            // experience here, but still leave the train below.
            default:
                break;
        }
        // Tested apart from the switch, so a job of any kind that counts for an event adds its
        // cars to the deliveries.
        if (RVEvents::IsEventJob(*job)) RVEvents::MakeDeliveries(job->numCars);
        removed.push_back(job);
    }
    // Replaced before the balances change and the signal is raised, so code that reacts to them
    // finds the delivered jobs gone.
    jobs = std::move(kept);

    RVPlayer::setCoins(RVPlayer::coins() + coins);
    RVPlayer::setBux(RVPlayer::bux() + bux);
    RVPlayer::setXp(RVPlayer::xp() + xp);
    RVStats::addDailyCars(cars);
    RVStats::setCars(RVStats::cars() + cars);
    // Daily revenue counts coins; bux from VIP jobs are not part of it.
    RVStats::addDailyRev(coins);
    // Each arrival adds one up to the maximum, even when no job was bound for this city.
    RVPlayer::lfBux = std::min(RVPlayer::lfBux + 1, RVPlayer::maxLFBux);
    RVModelSignals::SignalBalanceChanged.raise(RVBalance::LostFound, true);
    return removed;
}
