// Times the station job list of one station in a 150-city network, and one world tick's worth of
// trip updates (completion checks and arrival payouts) for 50 trains.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "game/RVGame.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/MemoryPreferences.h"

namespace {

// The grid gives 15 x 10 = 150 cities, numbered row by row from 1.
constexpr int kCols = 15;
constexpr int kRows = 10;
constexpr int kTrains = 50;

// Serves the game's tables from strings in memory, so the benchmark needs no asset files. A path
// missing from the map gives nullopt, and so does every request for bytes.
class MemoryResources : public platform::Resources {
public:
    std::map<std::string, std::string> texts;
    std::optional<std::string> text(const std::string& path) const override {
        auto it = texts.find(path);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::vector<uint8_t>> bytes(const std::string&) const override { return std::nullopt; }
};

// Columns and rows count from 0, ids from 1: cityAt(0, 0) is 1, cityAt(14, 0) is 15 and cityAt(0,
// 1) is 16.
int cityAt(int col, int row) { return row * kCols + col + 1; }

// A 15 x 10 grid of cities 60 pixels apart, joined to their right and lower neighbours.
struct World {
    // The process-wide services hold plain pointers to these three members. They are declared
    // before the game so that they are destroyed after it, and a World must stay at one address
    // while it is in use.
    platform::testing::FakeClock clock;
    platform::testing::MemoryPreferences prefs;
    MemoryResources resources;
    std::unique_ptr<RVGame> game;
    // Track id by its pair of cities, stored in both directions so a lookup need not know which
    // end came first.
    std::map<std::pair<int, int>, int> trackOf;

    World() {
        std::string cities = "id,region,name,scenery,station,x,y,labelx,labely\n";
        std::string tracks = "id,cityA,cityB,scenery,points,name\n";
        auto px = [](int col) { return 200 + col * 60; };
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                const int id = cityAt(col, row);
                cities += std::to_string(id) + ",Europe,City" + std::to_string(id) + ",1,1," +
                          std::to_string(px(col)) + "," + std::to_string(px(row)) + "," +
                          std::to_string(px(col)) + "," + std::to_string(px(row) + 8) + "\n";
            }
        int trackID = 0;
        // Ids follow the order of the calls, and the points column is written as x.y;x.y: track 1
        // gets 200.200;260.200.
        auto addTrack = [&](int a, int ac, int ar, int b, int bc, int br) {
            ++trackID;
            trackOf[{a, b}] = trackOf[{b, a}] = trackID;
            tracks += std::to_string(trackID) + "," + std::to_string(a) + "," + std::to_string(b) + ",1," +
                      std::to_string(px(ac)) + "." + std::to_string(px(ar)) + ";" + std::to_string(px(bc)) +
                      "." + std::to_string(px(br)) + ",T" + std::to_string(trackID) + "\n";
        };
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                // The first city makes track 1 to city 2 and track 2 to city 16. Right and lower
                // tracks alternate, so the ids along a row are not consecutive and the block below
                // has to look them up in trackOf. The last column and row have no further
                // neighbour to join.
                if (col + 1 < kCols) addTrack(cityAt(col, row), col, row, cityAt(col + 1, row), col + 1, row);
                if (row + 1 < kRows) addTrack(cityAt(col, row), col, row, cityAt(col, row + 1), col, row + 1);
            }
        std::string cars = "id,name,kind,picture,modifier,active\n";
        // Every third car is of kind p, the modifiers run from 1.0 to 1.9, and every seventh car
        // is marked n in the active column.
        for (int id = 1; id <= 100; ++id)
            cars += std::to_string(id) + ",Car" + std::to_string(id) + (id % 3 == 0 ? ",p" : ",f") +
                    ",car_boxcar,1." + std::to_string(id % 10) + (id % 7 == 0 ? ",n" : ",y") + "\n";
        resources.texts["Text/cities"] = cities;
        resources.texts["Text/tracks"] = tracks;
        resources.texts["Text/cars"] = cars;
        resources.texts["Text/engines"] =
            "id,name,lvl,maxCars,speed,trackID,smokePos,smokeElement,chugSound,bitPos,unused,fuelCapacity,"
            "engineImg,maxEngines,maxTenders,special\n"
            "1,Bench Diesel,10,20,0.2,0,3x4,smoke_diesel,chug_diesel,2x3,,400,1,3,2,0";
        resources.texts["Text/events"] = "deliver coaches to %c\n3\nin\n\n---\nmail out of %c\n5\nout\n\n";
        resources.texts["Text/breakdown"] = "%t broke down.\n";

        auto& svc = platform::services();
        svc.clock = &clock;
        svc.prefs = &prefs;
        svc.resources = &resources;

        // Every city unlocked; train t owns the tracks of row t mod 10.
        std::string block = "[x]90000[x][l]12[l][curTrain]1[curTrain][c]0[c][b]0[b][cities]";
        // The block's keys count from 0 while the city ids count from 1: c0 holds city 1 and c149
        // holds city 150.
        for (int i = 0; i < kCols * kRows; ++i)
            block += "[c" + std::to_string(i) + "][id]" + std::to_string(i + 1) + "[id][mlo]5[mlo][c" +
                     std::to_string(i) + "]";
        block += "[ccount]" + std::to_string(kCols * kRows) + "[ccount][cities][tracks]";
        int k = 0;
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col + 1 < kCols; ++col) {
                const int id = trackOf[{cityAt(col, row), cityAt(col + 1, row)}];
                // Only tracks along the rows are listed, 14 in each and 140 in all. Row 0 gets
                // owner 1 and row 9 owner 10.
                block += "[t" + std::to_string(k) + "][id]" + std::to_string(id) + "[id][oid]" +
                         std::to_string(row + 1) + "[oid][t" + std::to_string(k) + "]";
                ++k;
            }
        block += "[trackcount]" + std::to_string(k) + "[trackcount][tracks]";
        game = std::make_unique<RVGame>();
        if (!game->LoadModel(block)) throw std::runtime_error("bench world does not read");

        // Added after the load, since the block lists no trains. They have no trip yet: depart
        // must run on a train before its trip is used.
        for (int t = 1; t <= kTrains; ++t) {
            auto train = std::make_shared<RVTrainInfo>();
            train->trainID = t;
            train->engineInfo = RVEngineInfo(1, "E");
            train->numTrips = t;
            RVPlayer::trains().push_back(train);
        }
    }

    // Train t leaves the start of row (t - 1) mod 10 on a four-leg trip with five full jobs, some
    // of them already on the way for a while.
    void depart(RVTrainInfo& train) {
        // Trains 1, 11, 21, 31 and 41 share row 0; train 23 takes row 2.
        const int row = (train.trainID - 1) % kRows;
        auto trip = std::make_shared<RVTrip>();
        trip->trainID = train.trainID;
        trip->startCityID = trip->endCityID = cityAt(0, row);
        for (int col = 1; col <= 4; ++col) trip->addLeg(cityAt(col, row));
        // Staggers the departures: train 30 leaves now, train 31 left 30 seconds ago and train 29
        // left 870 seconds ago.
        trip->startTime = platform::DateTime::Now().AddSeconds(-30.0 * (train.trainID % 30));
        train.trip = trip;
        // Read only after the legs and the start time are set, as the end of the trip depends on
        // them.
        train.lastArrive = trip->endTime();
        // The tick benchmark sends the same trains off in each iteration; without this their jobs
        // would pile up by five each time.
        train.jobs.clear();
        // Five jobs of 4 cars fill the engine's 20. Car ids 1, 8, 15, 22 and 29 avoid the
        // multiples of seven, so all are active; the destinations are columns 1, 2, 3, 4 and 1
        // again.
        for (int j = 0; j < 5; ++j)
            train.jobs.push_back(std::make_shared<RVJobInfo>(
                1 + j * 7, cityAt(0, row), cityAt(1 + j % 4, row), 4, RVJobType::Standard, j));
    }
};

// Built on the first call and shared by both benchmarks, so the clock and the trains carry over
// from one to the next.
World& world() {
    static World w;
    return w;
}

void BM_TrainJobsOneStation(benchmark::State& state) {
    World& w = world();
    auto& train = *RVPlayer::trains()[0];
    w.depart(train);
    // The trip is marked finished and its end moved by hand to city 83, so the train stands there
    // without the clock having to run.
    train.trip->complete = true;
    train.trip->endCityID = cityAt(7, 5);  // the middle of the map
    size_t jobs = 0;
    for (auto _ : state) {
        auto list = RVUtils::trainJobs(train);
        jobs = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["jobs"] = static_cast<double>(jobs);
}
BENCHMARK(BM_TrainJobsOneStation);

// Completion checks for every train and the payout of every leg that is due, as the world tick does.
void BM_WorldTickTripUpdates(benchmark::State& state) {
    World& w = world();
    // The same seed at each start of this function, so its runs draw the same random sequence.
    RVSeededRandom::general() = RVSeededRandom(1);
    for (auto _ : state) {
        state.PauseTiming();
        // Start times are relative to the current clock, so every train must depart before the
        // clock moves on. After the 300 seconds the trains have been travelling for 300 to 1170
        // seconds, the same spread in each iteration.
        for (auto& train : RVPlayer::trains()) w.depart(*train);
        w.clock.advance(300);  // a few trips have finished, the rest are on their way
        state.ResumeTiming();
        int arrived = 0;
        for (auto& train : RVPlayer::trains()) {
            // Arrivals are settled first, so that the check on the next line counts trips
            // completed by this very pass.
            train->settleArrivals();
            if (train->trip->complete) ++arrived;
            benchmark::DoNotOptimize(train->trip->endTime());
        }
        benchmark::DoNotOptimize(arrived);
    }
}
BENCHMARK(BM_WorldTickTripUpdates);

}  // namespace

BENCHMARK_MAIN();
