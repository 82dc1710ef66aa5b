/*
 * Measures small operations of the platform layer: clock and date calls, MD5, JSON parsing,
 * upper-casing, the SQLite preference store and one step of the headless host. Each benchmark
 * prepares its data before the timed loop, so the figure covers just the loop body. Where a call
 * yields a result, it goes through DoNotOptimize so that the compiler cannot drop the work. The
 * two preference benchmarks write to a temp folder named by process ID and delete it after the
 * store object is gone.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/DateTime.h"
#include "platform/Digest.h"
#include "platform/Json.h"
#include "platform/Text.h"
#include "platform/sdl/SqlitePreferences.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/TestServices.h"

using platform::DateTime;

static void BM_DateTimeNow(benchmark::State& state) {
    platform::testing::TestServices fx;
    for (auto _ : state) {
        fx.clock.advance(0.016);
        benchmark::DoNotOptimize(DateTime::Now());
    }
}
BENCHMARK(BM_DateTimeNow);

static void BM_DateTimeFields(benchmark::State& state) {
    DateTime t = DateTime::FromParts(2024, 5, 17, 13, 45, 12);
    for (auto _ : state) {
        // The sum carries over, so the fields keep changing: 13:45:12 becomes 14:01:29.25 after
        // one pass, and pass 38 crosses midnight.
        t = t.AddSeconds(977.25);
        benchmark::DoNotOptimize(t.Year() + t.Month() + t.Day() + t.DayOfYear() + t.Hour());
    }
}
BENCHMARK(BM_DateTimeFields);

static void BM_LocalToUniversal(benchmark::State& state) {
    DateTime t = DateTime::FromParts(2024, 5, 17, 13, 45, 12);
    for (auto _ : state) {
        t = t.AddSeconds(3607);
        benchmark::DoNotOptimize(t.ToUniversal());
    }
}
BENCHMARK(BM_LocalToUniversal);

static void BM_Md5(benchmark::State& state) {
    const std::string text(size_t(state.range(0)), 'x');
    for (auto _ : state) benchmark::DoNotOptimize(platform::md5Hex(text));
    // Total bytes hashed, from which the library reports a rate; the cast keeps the product in 64
    // bits.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5)->Arg(64)->Arg(64 * 1024);

static void BM_JsonParse(benchmark::State& state) {
    std::string doc = "{\"items\":[";
    for (int i = 0; i < 200; ++i)
        doc += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"name\":\"part\",\"q\":3}";
    doc += "]}";
    for (auto _ : state) {
        auto j = platform::Json::parse(doc);
        int64_t sum = 0;
        // Reading the ids back is timed too; ids 0 to 199 add up to 19900, and a missing id would
        // count as 0.
        for (const auto& e : (*j)["items"].elements()) sum += e.getInt("id").valueOr(0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_JsonParse);

static void BM_ToUpper(benchmark::State& state) {
    // The escaped bytes are UTF-8 for ü. A hex escape runs on through hex digits, so it ends here
    // only because r is not one.
    const std::string name = "Cherry Steamer Z\xC3\xBCrich Express";
    for (auto _ : state) benchmark::DoNotOptimize(platform::toUpper(name));
}
BENCHMARK(BM_ToUpper);

// One durable write of a save-sized block: what a save costs the frame it happens in.
static void BM_PreferenceSaveBlock(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("rv-bench-" + std::to_string(::getpid()));
    {
        platform::SqlitePreferences prefs(dir / "prefs.sqlite");
        const std::string block(size_t(state.range(0)), 'b');
        for (auto _ : state) prefs.setString("RVBLOCK", block);
        state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceSaveBlock)->Arg(8 * 1024)->Arg(128 * 1024)->Unit(benchmark::kMicrosecond);

static void BM_PreferenceRead(benchmark::State& state) {
    // The extra "r" keeps this folder apart from the save benchmark's, which runs under the same
    // process ID.
    const auto dir = std::filesystem::temp_directory_path() / ("rv-bench-r-" + std::to_string(::getpid()));
    {
        platform::SqlitePreferences prefs(dir / "prefs.sqlite");
        prefs.setInt("KWSoundManager_IsSFXMuted", 1);
        for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("KWSoundManager_IsSFXMuted"));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceRead);

// The empty frame loop of the headless host: the host's own cost per frame.
static void BM_HeadlessEmptyFrame(benchmark::State& state) {
    // The host is given both the clock and the app, so they are declared first and outlive it.
    platform::testing::IdleApp app;
    platform::testing::TestServices fx;
    platform::testing::HeadlessHost host(fx.clock, 1280, 720);
    host.start(app);
    for (auto _ : state) host.step();
}
BENCHMARK(BM_HeadlessEmptyFrame)->Unit(benchmark::kMicrosecond);
