// The save block of a late-game player, written and read, beside nlohmann-json doing the same work
// (written from the objects, read back into new ones) and its tree alone; on a generated world and on
// the shipped tables with 50 trains; and the generated world at 4x and 16x its size (trains, unlocked
// cities, stored jobs) for the save, the world tick and the train's job offers, so a cost that grows
// faster than the work shows. Each world is written to a folder of its own run.
// Run: scripts/bench --benchmark_filter=SaveBlock
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVDailyStat.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVPartsInfo.h"
#include "core/model/RVStats.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "core/model/RVYard.h"
#include "core/model/RVYardInfo.h"
#include "game/RVGame.h"
#include "platform/FileResources.h"
#include "platform/testing/TestServices.h"
#include "support/GameState.h"

namespace {
namespace fs = std::filesystem;

constexpr int kCols = 12, kRows = 10, kSpacing = 40, kTrains = 16, kLegs = 6, kDays = 41;
constexpr int kShippedTrains = 50;
constexpr int kShipped = 0;  // the world of the shipped tables, in place of a scale

// Ids start at 1 and run along each row: column 3 of row 2 is 2 * 12 + 3 + 1 = 28. LateGame writes
// the same ids into its block as index + 1, so both must keep this order.
int cityId(int col, int row) { return row * kCols + col + 1; }

// A folder of this run's own, so no two runs on the machine share one; gone with the world.
struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "railvane-bench-world-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// A generated world: a grid of cities joined to their right and lower neighbours, scale times as tall.
fs::path writeWorld(const fs::path& root, int scale) {
    const int rows = kRows * scale;
    std::filesystem::create_directories(root / "Text");
    const char* regions[] = {"Europe", "Africa", "North America", "Asia", "South America", "Oceania"};
    std::ofstream cities(root / "Text" / "cities.txt");
    cities << "id,region,name,scenery,station,x,y,labelx,labely\n";
    std::ofstream tracks(root / "Text" / "tracks.txt");
    tracks << "id,cityA,cityB,scenery,points,name\n";
    int trackID = 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const int x = 200 + c * kSpacing, y = 200 + r * kSpacing;
            cities << cityId(c, r) << ',' << regions[(c + r) % 6] << ",City " << cityId(c, r) << ",1,1," << x
                   << ',' << y << ',' << x + 4 << ',' << y - 4 << '\n';
            if (c + 1 < kCols) {
                tracks << trackID << ',' << cityId(c, r) << ',' << cityId(c + 1, r) << ",1," << x << '.' << y
                       << ';' << x + 20 << '.' << y + 5 << ';' << x + kSpacing << '.' << y << ",East "
                       << trackID << '\n';
                ++trackID;
            }
            if (r + 1 < rows) {
                tracks << trackID << ',' << cityId(c, r) << ',' << cityId(c, r + 1) << ",1," << x << '.' << y
                       << ';' << x << '.' << y + kSpacing << ",South " << trackID << '\n';
                ++trackID;
            }
        }
    std::ofstream engines(root / "Text" / "engines.txt");
    engines << "id,name,lvl,cars,speed,track,smoke,smokeEl,chug,bit,x,fuel,img,maxE,maxT,special\n"
               "1,Big Hauler,5,10,0.2,0,3x4,smoke_diesel,chug_diesel,1x2,,300,1,3,2,0";
    std::ofstream cars(root / "Text" / "cars.txt");
    cars << "id,name,kind,picture,modifier,active\n1,Coach,p,car_coach,1,y\n2,Boxcar,f,car_boxcar,1.1,y\n"
            "3,Tanker,f,car_tanker,1.5,y\n";
    std::ofstream events(root / "Text" / "events.txt");
    events << "the %c fair needs coaches!\n1\nin\nclown";
    return root;
}

// A cities block that unlocks every city of the table.
std::string everyCity() {
    std::string cityBlock;
    int i = 0;
    for (const auto& city : RVCities::cities()) {
        const std::string key = "c" + std::to_string(i++);
        cityBlock += "[" + key + "][id]" + std::to_string(city->cityID) + "[id][mlo]15[mlo][" + key + "]";
    }
    return cityBlock + "[ccount]" + std::to_string(i) + "[ccount]";
}

// A train on a trip through these cities (the first is where it starts), its cars full of jobs.
void addTrain(int id, int engineID, const std::vector<int>& route, int& seed) {
    auto train = std::make_shared<RVTrainInfo>();
    train->trainID = id;
    train->engineInfo = RVEngineInfo(engineID, "EEEFF");
    train->name = "Express " + std::to_string(id);
    train->lastArrive = platform::DateTime::Now();
    train->numTrips = 100 + id;
    auto trip = std::make_shared<RVTrip>();
    trip->trainID = id;
    trip->startCityID = trip->endCityID = route.front();
    for (size_t l = 1; l < route.size(); ++l) trip->addLeg(route[l]);
    trip->startTime = platform::DateTime::Now();
    train->trip = trip;
    for (int cars = 0; cars < train->engineInfo.maxCars(); cars += 4) {
        auto job = std::make_shared<RVJobInfo>(1 + cars % 3, trip->startCityID, trip->endCityID, 4,
                                               cars % 8 ? RVJobType::Standard : RVJobType::VIP, seed++);
        job->LoadFile();
        train->jobs.push_back(job);
    }
    RVPlayer::trains().push_back(train);
    for (auto& leg : trip->legs) RVTracks::trackWithID(leg->trackID)->ownerID = id;
}

// Six legs from a city along tracks not yet taken on this trip, as far as the network allows.
std::vector<int> walk(int from) {
    std::vector<int> route{from};
    std::vector<int> taken;
    for (int l = 0; l < kLegs; ++l) {
        std::shared_ptr<RVTrack> next;
        for (const auto& t : RVTracks::tracksWithCityID(route.back()))
            if (std::find(taken.begin(), taken.end(), t->trackID) == taken.end() &&
                (!next || t->trackID < next->trackID))
                next = t;
        if (!next) break;
        taken.push_back(next->trackID);
        route.push_back(next->trackEnd(route.back()));
    }
    return route;
}

// A late game on a world: every city unlocked with three stored jobs, every track unlocked, trains on
// six-leg trips full of cars, 41 days of statistics, parts, yard, crates, friends.
struct LateGame {
    int scale;  // kShipped: the shipped tables with 50 trains
    Folder folder;
    platform::testing::TestServices services;
    RVGame game;
    std::string block;

    explicit LateGame(int scaleBy)
        : scale(scaleBy),
          services(scale == kShipped ? platform::FileResources::defaultRoot()
                                     : writeWorld(folder.path, scaleBy)) {
        resetGameState();  // nothing of the world before
        const std::string player = "[x]90000000[x][l]40[l][curTrain]1[curTrain][c]1234567[c][b]987[b]";
        game.LoadModel(player + "[cities][ccount]0[ccount][cities][tracks][tracks]");
        game.LoadModel(player + "[cities]" + everyCity() + "[cities][tracks][tracks]");
        for (auto& t : RVTracks::tracks()) t->unlockTrack();
        int seed = 1;
        for (auto& city : RVCities::cities())
            for (int j = 0; j < 3; ++j) {
                const auto& all = RVCities::cities();
                const int to = all[size_t(city->cityID * 7 + j) % all.size()]->cityID;
                auto job =
                    std::make_shared<RVJobInfo>(1 + j % 3, city->cityID, to, 5, RVJobType::Standard, seed++);
                job->LoadFile();
                city->layovers.push_back(job);
            }
        if (scale == kShipped) {
            const auto& all = RVCities::cities();
            for (int t = 0; t < kShippedTrains; ++t)
                addTrain(t + 1, 4, walk(all[size_t(t * 7) % all.size()]->cityID), seed);
        } else {
            // Trains along the rows of the grid.
            const int rows = kRows * scale;
            for (int t = 0; t < kTrains * scale; ++t) {
                const int row = t % rows, startCol = (t / rows) * kLegs;
                std::vector<int> route;
                for (int l = 0; l <= kLegs; ++l) route.push_back(cityId(startCol + l, row));
                addTrain(t + 1, 1, route, seed);
            }
        }
        for (int d = 0; d < kDays; ++d) {
            RVDailyStat stat(platform::DateTime::Today().AddDays(-d));
            stat.revenue = 10000 + d * 37;
            stat.miles = 500 + d;
            stat.cars = 90 + d;
            RVStats::daily().push_back(stat);
        }
        for (int e = 1; e <= 40; ++e) RVParts::addParts(e, e % 7);
        for (int e = 1; e <= 20; ++e) RVYard::addItem(e, RVYardType::engine, 1 + e % 3);
        RVCrates::addCrate(1, 12);
        RVCrates::addCrate(-1, 4);
        RVPlayer::friends = {RVFriend("Ann", "B7K2"), RVFriend("Bob", "XYZ9")};
        RVPlayer::lfParts = {1, 1, 1};
        RVPlayer::lfBux = 1234;
        block = RVPlayer::ToBlockStr();
    }
};

// One world at a time: the game and its services are process-wide.
LateGame& world(int scale = 1) {
    static std::unique_ptr<LateGame> w;
    if (!w || w->scale != scale) {
        // The old world must be gone before the new one is built. Without the reset, make_unique
        // would finish the new world first and the old one would then be torn down after it, while
        // both use the same process-wide services.
        w.reset();
        w = std::make_unique<LateGame>(scale);
    }
    return *w;
}

nlohmann::json jobJson(const RVJobInfo& j) {
    return {{"car", j.carID},         {"from", j.startCityID}, {"to", j.endCityID},       {"cars", j.numCars},
            {"kind", int(j.jobType)}, {"seed", j.passSeed},    {"value", j.valueModifier}};
}

// The same state as JSON, the yardstick the tagged block is compared with.
nlohmann::json asJson() {
    nlohmann::json j;
    j["xp"] = RVPlayer::xp();
    j["level"] = RVPlayer::level();
    j["coins"] = RVPlayer::coins();
    j["bux"] = RVPlayer::bux();
    for (const auto& c : RVCities::openCities()) {
        nlohmann::json city{{"id", c->cityID}, {"mlo", c->_maxLayovers}};
        for (const auto& job : c->layovers) city["jobs"].push_back(jobJson(*job));
        j["cities"].push_back(city);
    }
    for (const auto& t : RVTracks::tracks())
        if (t->unlocked) j["tracks"].push_back({{"id", t->trackID}, {"owner", t->ownerID}});
    for (const auto& t : RVPlayer::trains()) {
        nlohmann::json train{{"id", t->trainID},
                             {"engine", t->engineInfo.engineID},
                             {"loadout", t->engineInfo.loadout},
                             {"name", t->name},
                             {"trips", t->numTrips},
                             {"fuel", t->fuel},
                             {"start", t->trip->startCityID},
                             {"began", t->trip->startTime.ticks}};
        for (const auto& job : t->jobs) train["jobs"].push_back(jobJson(*job));
        for (const auto& leg : t->trip->legs)
            train["legs"].push_back({{"track", leg->trackID}, {"to", leg->endCityID}});
        j["trains"].push_back(train);
    }
    for (const auto& d : RVStats::daily())
        j["daily"].push_back(
            {{"day", d.day.ticks}, {"revenue", d.revenue}, {"miles", d.miles}, {"cars", d.cars}});
    for (const auto& p : RVParts::parts())
        j["parts"].push_back({{"engine", p->engineId}, {"count", p->count}});
    for (const auto& y : RVYard::items())
        j["yard"].push_back({{"engine", y->engineID}, {"type", int(y->partType)}, {"count", y->count}});
    return j;
}

std::shared_ptr<RVJobInfo> jobFromJson(const nlohmann::json& j) {
    auto job =
        std::make_shared<RVJobInfo>(j.value("car", 0), j.value("from", 0), j.value("to", 0),
                                    j.value("cars", 0), RVJobType(j.value("kind", 0)), j.value("seed", 0));
    job->LoadFile();
    job->valueModifier = j.value("value", 0.0f);
    return job;
}

// What a read of the JSON made, kept until the next read as the game keeps its model.
struct JsonModel {
    std::unique_ptr<RVCities> cities;
    std::unique_ptr<RVTracks> tracks;
    RVPlayer::TrainList trains;
    std::vector<RVDailyStat> daily;
    RVParts::PartList parts;
    RVYard::ItemList yard;
};

// The JSON read as the block's reader works: city and track lists made from the tables, every value of
// the text read into them and into new trains, days, parts and yard entries.
bool readJson(const std::string& text, JsonModel& out) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return false;
    JsonModel m;
    m.cities = std::make_unique<RVCities>();
    m.tracks = std::make_unique<RVTracks>();
    RVCities::Adopt(*RVCities::Parse(Block("[ccount]0[ccount]")));
    RVTracks::Adopt(*RVTracks::Parse(Block("[trackcount]0[trackcount]")));
    for (const auto& c : j["cities"]) {
        RVCity* city = RVCities::findCity(c.value("id", 0));
        if (!city) return false;
        city->unlocked = true;
        city->_maxLayovers = c.value("mlo", 5);
        if (const auto jobs = c.find("jobs"); jobs != c.end())
            for (const auto& job : *jobs) city->layovers.push_back(jobFromJson(job));
    }
    for (const auto& t : j["tracks"]) {
        RVTrack* track = RVTracks::findTrack(t.value("id", 0));
        if (!track) return false;
        track->unlocked = true;
        track->ownerID = t.value("owner", -1);
    }
    for (const auto& t : j["trains"]) {
        auto train = std::make_shared<RVTrainInfo>();
        train->trainID = t.value("id", 0);
        train->engineInfo = RVEngineInfo(t.value("engine", 0), t.value("loadout", std::string()));
        train->name = t.value("name", std::string());
        train->numTrips = t.value("trips", 0);
        train->fuel = t.value("fuel", 0);
        auto trip = std::make_shared<RVTrip>();
        trip->trainID = train->trainID;
        trip->startCityID = trip->endCityID = t.value("start", 0);
        trip->startTime = platform::DateTime(t.value("began", int64_t(0)), platform::DateTimeKind::Local);
        for (const auto& leg : t["legs"]) trip->addLeg(leg.value("to", 0));
        train->trip = trip;
        for (const auto& job : t["jobs"]) train->jobs.push_back(jobFromJson(job));
        m.trains.push_back(train);
    }
    for (const auto& d : j["daily"]) {
        RVDailyStat stat(platform::DateTime(d.value("day", int64_t(0)), platform::DateTimeKind::Local));
        stat.revenue = d.value("revenue", 0);
        stat.miles = d.value("miles", 0);
        stat.cars = d.value("cars", 0);
        m.daily.push_back(stat);
    }
    for (const auto& p : j["parts"])
        m.parts.push_back(std::make_shared<RVPartsInfo>(p.value("engine", 0), p.value("count", 0)));
    for (const auto& y : j["yard"])
        m.yard.push_back(std::make_shared<RVYardInfo>(y.value("engine", 0), RVYardType(y.value("type", 0)),
                                                      y.value("count", 0)));
    out = std::move(m);
    return true;
}
}  // namespace

// The shared build machine's speed drifts by a third within minutes: each figure is the median of five
// runs, taken one after another.
constexpr int kRuns = 5;

// Writing and reading the block of the late game at that scale.
static void writeBlock(benchmark::State& state, int scale) {
    // Builds the world before the timed loop, so its setup is not part of the figure.
    world(scale);
    size_t size = 0;
    // Each pass walks the live game state and formats it, so gathering the data is timed along
    // with writing the text.
    for (auto _ : state) {
        std::string b = RVPlayer::ToBlockStr();
        size = b.size();
        benchmark::DoNotOptimize(b);
    }
    state.counters["bytes"] = double(size);
}

static void readBlock(benchmark::State& state, int scale) {
    auto& w = world(scale);
    for (auto _ : state) {
        // A reload builds new city and track lists from the tables and reads the whole block into them.
        const bool ok = w.game.LoadModel(w.block);
        benchmark::DoNotOptimize(ok);
        // A load that fails is reported as an error, so it can't pass for a fast read.
        if (!ok) state.SkipWithError("the late-game block did not read");
    }
    state.counters["bytes"] = double(w.block.size());
}

static void SaveBlockWrite(benchmark::State& state) { writeBlock(state, 1); }
BENCHMARK(SaveBlockWrite)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

static void SaveBlockRead(benchmark::State& state) { readBlock(state, 1); }
BENCHMARK(SaveBlockRead)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

// nlohmann-json's own share: dumping a JSON tree already built, parsing into a tree only.
static void SaveBlockJsonDump(benchmark::State& state) {
    world();
    // The tree is built once outside the loop, so only turning it into text is timed. The block
    // writer has no such head start, as it collects its data in every pass.
    const nlohmann::json j = asJson();
    size_t size = 0;
    for (auto _ : state) {
        std::string text = j.dump();
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(SaveBlockJsonDump)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

static void SaveBlockJsonParse(benchmark::State& state) {
    world();
    const std::string text = asJson().dump();
    for (auto _ : state) {
        // The arguments mean no callback and no exceptions: a syntax error would give a discarded
        // value. The result is a generic tree, whereas readBlock also builds the game's own
        // objects.
        auto j = nlohmann::json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(j);
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(SaveBlockJsonParse)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

// The JSON yardstick doing the save's whole work: written from the objects, read back into new ones.
static void jsonWrite(benchmark::State& state, int scale) {
    world(scale);
    size_t size = 0;
    for (auto _ : state) {
        std::string text = asJson().dump();
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = double(size);
}

static void jsonRead(benchmark::State& state, int scale) {
    auto& w = world(scale);
    const std::string text = asJson().dump();
    JsonModel kept;
    for (auto _ : state) {
        const bool ok = readJson(text, kept);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("the JSON did not read");
    }
    state.counters["bytes"] = double(text.size());
    // The world's own model becomes current again for the benchmarks after this one.
    kept = JsonModel{};
    w.game.LoadModel(w.block);
}

static void SaveJsonWrite(benchmark::State& state) { jsonWrite(state, 1); }
BENCHMARK(SaveJsonWrite)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

static void SaveJsonRead(benchmark::State& state) { jsonRead(state, 1); }
BENCHMARK(SaveJsonRead)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

// The shipped tables with 50 trains: the save and the same JSON yardstick.
static void ShippedSaveBlockWrite(benchmark::State& state) { writeBlock(state, kShipped); }
BENCHMARK(ShippedSaveBlockWrite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

static void ShippedSaveBlockRead(benchmark::State& state) { readBlock(state, kShipped); }
BENCHMARK(ShippedSaveBlockRead)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

static void ShippedSaveJsonWrite(benchmark::State& state) { jsonWrite(state, kShipped); }
BENCHMARK(ShippedSaveJsonWrite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

static void ShippedSaveJsonRead(benchmark::State& state) { jsonRead(state, kShipped); }
BENCHMARK(ShippedSaveJsonRead)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

// The same at 1x, 4x and 16x the late-game size.
static void SaveBlockWriteScaled(benchmark::State& state) { writeBlock(state, int(state.range(0))); }
BENCHMARK(SaveBlockWriteScaled)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

static void SaveBlockReadScaled(benchmark::State& state) { readBlock(state, int(state.range(0))); }
BENCHMARK(SaveBlockReadScaled)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

// The world tick: completion checks, payouts due and the next wake-up over every train.
static void WorldTickScaled(benchmark::State& state) {
    auto& w = world(int(state.range(0)));
    w.game.LoadModel(w.block);
    for (auto _ : state) {
        w.game.HandleTrainUpdates();
        benchmark::DoNotOptimize(w.game._nextTrainUpdateTime);
    }
    state.counters["trains"] = double(RVPlayer::trains().size());
}
BENCHMARK(WorldTickScaled)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

// The job offers of a train standing in a city, with every city of the world unlocked.
static void TrainJobsScaled(benchmark::State& state) {
    auto& w = world(int(state.range(0)));
    w.game.LoadModel(w.block);
    auto& train = *RVPlayer::trains().front();
    size_t jobs = 0;
    for (auto _ : state) {
        auto list = RVUtils::trainJobs(train);
        jobs = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["jobs"] = double(jobs);
    state.counters["cities"] = double(RVCities::openCities().size());
}
BENCHMARK(TrainJobsScaled)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
