// The save block of a late-game player, written and read, beside nlohmann-json dumping and parsing the
// same data; and the same world at 4x and 16x its size (trains, unlocked cities, stored jobs) for the
// save, the world tick and the train's job offers, so a cost that grows faster than the work shows.
// Run: scripts/bench --benchmark_filter=SaveBlock
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/RVGame.h"
#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVDailyStat.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVStats.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "core/model/RVYard.h"
#include "platform/testing/TestServices.h"

namespace {
// Sizes at scale 1. The scale multiplies rows and trains, while the number of columns, legs per
// trip and days of statistics stay the same.
constexpr int kCols = 12, kRows = 10, kSpacing = 40, kTrains = 16, kLegs = 6, kDays = 41;

// Ids start at 1 and run along each row: column 3 of row 2 is 2 * 12 + 3 + 1 = 28. LateGame writes
// the same ids into its block as index + 1, so both must keep this order.
int cityId(int col, int row) { return row * kCols + col + 1; }

// A generated world: a grid of cities joined to their right and lower neighbours, scale times as tall.
std::filesystem::path writeWorld(int scale) {
    // Only the height grows: scale 4 gives 40 rows, 480 cities and 11 * 40 + 12 * 39 = 908 tracks.
    const int rows = kRows * scale;
    // Each scale has its own directory, and opening the files truncates them, so a later run
    // overwrites the tables instead of appending. The streams close when the function returns, so
    // the tables are complete before the path reaches TestServices.
    const auto root = std::filesystem::temp_directory_path() / ("railvane_bench_world_" + std::to_string(scale));
    std::filesystem::create_directories(root / "Text");
    const char* regions[] = {"Europe", "Africa", "North America", "Asia", "South America", "Oceania"};
    std::ofstream cities(root / "Text" / "cities.txt");
    cities << "id,region,name,scenery,station,x,y,labelx,labely\n";
    std::ofstream tracks(root / "Text" / "tracks.txt");
    tracks << "id,cityA,cityB,scenery,points,name\n";
    int trackID = 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kCols; ++c) {
            // The city in column 2 of row 1 lies at x = 280, y = 240.
            const int x = 200 + c * kSpacing, y = 200 + r * kSpacing;
            cities << cityId(c, r) << ',' << regions[(c + r) % 6] << ",City " << cityId(c, r) << ",1,1," << x << ','
                   << y << ',' << x + 4 << ',' << y - 4 << '\n';
            // The last column has no right neighbour. In a point the dot separates x from y and is
            // not a decimal sign: the first track reads 200.200;220.205;240.200, a line with a
            // slight bend in the middle.
            if (c + 1 < kCols) {
                tracks << trackID << ',' << cityId(c, r) << ',' << cityId(c + 1, r) << ",1," << x << '.' << y << ';'
                       << x + 20 << '.' << y + 5 << ';' << x + kSpacing << '.' << y << ",East " << trackID << '\n';
                ++trackID;
            }
            // The last row has no lower neighbour. Both kinds of track draw from one counter, so
            // the ids have no gaps.
            if (r + 1 < rows) {
                tracks << trackID << ',' << cityId(c, r) << ',' << cityId(c, r + 1) << ",1," << x << '.' << y << ';'
                       << x << '.' << y + kSpacing << ",South " << trackID << '\n';
                ++trackID;
            }
        }
    std::ofstream engines(root / "Text" / "engines.txt");
    // The only engine has id 1, which is the id the trains in LateGame ask for.
    engines << "id,name,lvl,cars,speed,track,smoke,smokeEl,chug,bit,x,fuel,img,maxE,maxT,special\n"
               "1,Big Hauler,5,10,0.2,0,3x4,smoke_diesel,chug_diesel,1x2,,300,1,3,2,0";
    std::ofstream cars(root / "Text" / "cars.txt");
    // Ids 1 to 3 cover each car the jobs below refer to, since they compute it as 1 + n % 3.
    cars << "id,name,kind,picture,modifier,active\n1,Coach,p,car_coach,1,y\n2,Boxcar,f,car_boxcar,1.1,y\n"
            "3,Tanker,f,car_tanker,1.5,y\n";
    std::ofstream events(root / "Text" / "events.txt");
    events << "the %c fair needs coaches!\n1\nin\nclown";
    return root;
}

// Member order matters: services is built before game and destroyed after it, so the game has its
// services for its whole life.
struct LateGame {
    int scale;
    platform::testing::TestServices services;
    RVGame game;
    std::string block;

    explicit LateGame(int scaleBy) : scale(scaleBy), services(writeWorld(scaleBy)) {
        const int rows = kRows * scale, trainCount = kTrains * scale;
        std::string cityBlock;
        // City i carries id i + 1, so the first entry reads [c0][id]1[id][mlo]15[mlo][c0].
        for (int i = 0; i < kCols * rows; ++i)
            cityBlock += "[c" + std::to_string(i) + "][id]" + std::to_string(i + 1) + "[id][mlo]15[mlo][c" +
                         std::to_string(i) + "]";
        cityBlock += "[ccount]" + std::to_string(kCols * rows) + "[ccount]";
        // This load has to come first: the code below adds jobs, trains and statistics to the
        // lists it fills. The tracks section is empty, which is why the tracks are unlocked one by
        // one afterwards.
        game.LoadModel("[x]90000000[x][l]40[l][curTrain]1[curTrain][c]1234567[c][b]987[b][cities]" + cityBlock +
                       "[cities][tracks][tracks]");
        for (auto& t : RVTracks::tracks()) t->unlockTrack();
        // Stockyards holding cars.
        int seed = 1;
        // Three jobs for each city make 360 at scale 1. The seed counter runs on into the train
        // jobs, so no two jobs share a seed.
        for (auto& city : RVCities::cities())
            for (int j = 0; j < 3; ++j) {
                // City 1 sends to 1 + 8 % 120 = 9, and city 113 wraps round to 1. The result is
                // never the job's own city. At larger scales the destinations still fall within
                // the first 120 cities.
                auto job = std::make_shared<RVJobInfo>(1 + j % 3, city->cityID, 1 + (city->cityID + 7) % 120, 5,
                                                       RVJobType::Standard, seed++);
                job->LoadFile();
                city->layovers.push_back(job);
            }
        // Sixteen trains on multi-leg trips along the rows, full of cars.
        for (int t = 0; t < trainCount; ++t) {
            auto train = std::make_shared<RVTrainInfo>();
            train->trainID = t + 1;
            // Must be set before the job loop below, which asks engineInfo how many cars fit.
            train->engineInfo = RVEngineInfo(1, "EEEFF");
            train->name = "Express " + std::to_string(t + 1);
            train->lastArrive = platform::DateTime::Now();
            train->numTrips = 100 + t;
            auto trip = std::make_shared<RVTrip>();
            trip->trainID = train->trainID;
            const int row = t % rows, startCol = (t / rows) * kLegs;
            // addLeg is given just the next city, so the trip gets its starting point before the
            // first leg is added.
            trip->startCityID = trip->endCityID = cityId(startCol, row);
            for (int l = 1; l <= kLegs; ++l) trip->addLeg(cityId(startCol + l, row));
            trip->startTime = platform::DateTime::Now();
            train->trip = trip;
            // Each job takes four cars. The steps 0, 4, 8 and 12 give cars 1, 2, 3 and 1, and the
            // steps divisible by 8 make every second job a VIP one, starting with the first.
            for (int cars = 0; cars < train->engineInfo.maxCars(); cars += 4) {
                auto job = std::make_shared<RVJobInfo>(1 + cars % 3, trip->startCityID, cityId(startCol + kLegs, row),
                                                       4, cars % 8 ? RVJobType::Standard : RVJobType::VIP, seed++);
                job->LoadFile();
                train->jobs.push_back(job);
            }
            RVPlayer::trains().push_back(train);
            // The owner is written on the track itself, so the block and the JSON both carry it
            // with the track and not with the train.
            for (auto& leg : trip->legs) RVTracks::trackWithID(leg->trackID)->ownerID = train->trainID;
        }
        // Runs from today back to 40 days ago, newest first. The figures vary with the day, so the
        // entries are not identical: day 2 has a revenue of 10074.
        for (int d = 0; d < kDays; ++d) {
            RVDailyStat stat(platform::DateTime::Today().AddDays(-d));
            stat.revenue = 10000 + d * 37;
            stat.miles = 500 + d;
            stat.cars = 90 + d;
            RVStats::daily().push_back(stat);
        }
        // The amounts go from 0 to 6, with 0 for engines 7, 14, 21, 28 and 35.
        for (int e = 1; e <= 40; ++e) RVParts::addParts(e, e % 7);
        for (int e = 1; e <= 20; ++e) RVYard::addItem(e, RVYardType::engine, 1 + e % 3);
        RVCrates::addCrate(1, 12);
        RVCrates::addCrate(-1, 4);
        RVPlayer::friends = {RVFriend("Ann", "B7K2"), RVFriend("Bob", "XYZ9")};
        RVPlayer::lfParts = {1, 1, 1};
        RVPlayer::lfBux = 1234;
        // Taken last, so the block holds everything set up above. The read, tick and job
        // benchmarks return to this state by loading it.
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

// A list of key and value pairs becomes a JSON object. The job type is written as its number.
nlohmann::json jobJson(const RVJobInfo& j) {
    return {{"car", j.carID}, {"from", j.startCityID}, {"to", j.endCityID}, {"cars", j.numCars},
            {"kind", int(j.jobType)}, {"seed", j.passSeed}, {"value", j.valueModifier}};
}

// The same state as JSON, the yardstick the tagged block is compared with.
nlohmann::json asJson() {
    // Starts as null: the first access by key turns it into an object, and the first push_back
    // turns a null entry into an array. A list without elements therefore leaves no key at all.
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
    // Locked tracks are left out.
    for (const auto& t : RVTracks::tracks())
        if (t->unlocked) j["tracks"].push_back({{"id", t->trackID}, {"owner", t->ownerID}});
    for (const auto& t : RVPlayer::trains()) {
        nlohmann::json train{{"id", t->trainID}, {"engine", t->engineInfo.engineID}, {"loadout", t->engineInfo.loadout},
                             {"name", t->name}, {"trips", t->numTrips}, {"fuel", t->fuel}};
        for (const auto& job : t->jobs) train["jobs"].push_back(jobJson(*job));
        // Reads the trip without a null check, so each train needs one, as LateGame gives them.
        for (const auto& leg : t->trip->legs) train["legs"].push_back({{"track", leg->trackID}, {"start", leg->startCityID}});
        j["trains"].push_back(train);
    }
    for (const auto& d : RVStats::daily())
        j["daily"].push_back({{"day", d.day.ticks}, {"revenue", d.revenue}, {"miles", d.miles}, {"cars", d.cars}});
    for (const auto& p : RVParts::parts()) j["parts"].push_back({{"engine", p->engineId}, {"count", p->count}});
    for (const auto& y : RVYard::items())
        j["yard"].push_back({{"engine", y->engineID}, {"type", int(y->partType)}, {"count", y->count}});
    return j;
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

// The same at 1x, 4x and 16x the late-game size.
static void SaveBlockWriteScaled(benchmark::State& state) { writeBlock(state, int(state.range(0))); }
// Each Arg arrives as state.range(0) and becomes the scale. The bytes counter shows how far the
// block itself grew, to set against the time.
BENCHMARK(SaveBlockWriteScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

static void SaveBlockReadScaled(benchmark::State& state) { readBlock(state, int(state.range(0))); }
BENCHMARK(SaveBlockReadScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

// The world tick: completion checks, payouts due and the next wake-up over every train.
static void WorldTickScaled(benchmark::State& state) {
    auto& w = world(int(state.range(0)));
    // Other benchmarks may have used this world already, so the block is loaded again to start
    // from the stored state.
    w.game.LoadModel(w.block);
    for (auto _ : state) {
        // The loop doesn't advance the clock, so the passes repeat the tick at an unchanged game
        // time.
        w.game.HandleTrainUpdates();
        benchmark::DoNotOptimize(w.game._nextTrainUpdateTime);
    }
    state.counters["trains"] = double(RVPlayer::trains().size());
}
BENCHMARK(WorldTickScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

// The job offers of a train standing in a city, with every city of the world unlocked.
static void TrainJobsScaled(benchmark::State& state) {
    auto& w = world(int(state.range(0)));
    w.game.LoadModel(w.block);
    // Taken after the load, since a reference from before it could belong to a train that the load
    // replaced.
    auto& train = *RVPlayer::trains().front();
    size_t jobs = 0;
    for (auto _ : state) {
        auto list = RVUtils::trainJobs(train);
        jobs = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["jobs"] = double(jobs);
    // Reported beside the number of offers, so the time can be related to the size of the network.
    state.counters["cities"] = double(RVCities::openCities().size());
}
BENCHMARK(TrainJobsScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
