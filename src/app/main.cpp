#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <memory>

#include "core/RVPlayer.h"
#include "game/RVGame.h"
#include "platform/CommandLine.h"
#include "platform/DateTime.h"
#include "platform/DesktopStandIns.h"
#include "platform/FileResources.h"
#include "platform/QuitSignals.h"
#include "platform/Services.h"
#include "platform/SystemClock.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/CurlWeb.h"
#include "platform/sdl/DesktopDevice.h"
#include "platform/sdl/OpenAlAudio.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SqlitePreferences.h"
#include "platform/testing/FakeAudio.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/SlowStoreDisk.h"
#include "services/ServiceSettings.h"

namespace fs = std::filesystem;

namespace {

// A folder the game makes is its user's alone; one that is already there (perhaps shared on purpose)
// keeps its permissions, with a word when others can look into it.
bool prepareDataFolder(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
        if (fs::create_directory(dir, ec))
            fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        return fs::is_directory(dir, ec);
    }
    if (!fs::is_directory(dir, ec)) return false;
    const auto perms = fs::status(dir, ec).permissions();
    const auto others = fs::perms::group_read | fs::perms::others_read;
    if (!ec && (perms & others) != fs::perms::none)
        std::fprintf(stderr, "railvane: note: the data folder %s can be read by other users\n", dir.c_str());
    return true;
}

// A store that is no database any more is moved aside (with what of the save can still be read
// copied into a fresh one) instead of being used, or given up on, start after start.
std::unique_ptr<platform::SqlitePreferences> openStore(const fs::path& file) {
    auto store = std::make_unique<platform::SqlitePreferences>(file);
    if (!store->isDamaged()) return store;
    const auto aside = platform::SqlitePreferences::setAsideDamaged(file, RVPlayer::SaveKey);
    if (!aside) {
        std::fprintf(stderr, "railvane: %s is damaged and cannot be moved aside\n", file.c_str());
        return store;
    }
    store = std::make_unique<platform::SqlitePreferences>(file);
    std::string notice = "The save file was damaged. It is kept as " + aside->keptAs.string() + ". ";
    if (aside->textValue) {
        store->setString(RVPlayer::SaveKey, *aside->textValue);
        notice += "The saved game it still held was copied out of it.";
    } else {
        notice += "No saved game could be read from it.";
    }
    std::fprintf(stderr, "railvane: %s\n", notice.c_str());
    RVGame::storeNotice = notice;
    return store;
}

// Nothing of a refused store is read: a game started now would stand over a save the player still has.
int refuseToStart(const std::string& problem, bool headless) {
    const std::string why = problem +
                            "; the game keeps its save only in files of its own. "
                            "Remove the link and start the game again.";
    std::fprintf(stderr, "railvane: cannot start: %s\n", why.c_str());
    if (!headless) platform::SdlHost::showErrorBox("Railvane cannot start", "Railvane cannot start: " + why);
    return 1;
}

int runHeadless(const platform::CommandLine& cl, platform::HostApp& app, platform::Scene& scene) {
    platform::testing::FakeClock clock;
    const double start = cl.startUnixSeconds ? *cl.startUnixSeconds
                                             : platform::SystemClock().utcNowTicks() * 1e-7 -
                                                   platform::DateTime::UnixEpochTicks * 1e-7;
    clock.setUtc(platform::DateTime::FromUnixSeconds(start));
    platform::testing::FakeAudio audio;
    platform::services().clock = &clock;
    platform::services().audio = &audio;

    // Before the start, so an ending that comes while the game loads still lets it leave properly.
    platform::catchQuitSignals();
    platform::testing::HeadlessHost host(clock, cl.width, cl.height);
    host.start(app, &scene);
    std::multimap<int, platform::CommandLine::Tap> taps;
    for (const auto& t : cl.taps) taps.emplace(t.frame, t);
    std::multimap<int, double> advances;
    for (const auto& a : cl.advances) advances.emplace(a.frame, a.seconds);
    std::multimap<int, platform::CommandLine::Resize> resizes;
    for (const auto& r : cl.resizes) resizes.emplace(r.frame, r);
    for (int frame = 0; frame < cl.frames && !host.quitRequested() && !platform::quitSignalled(); ++frame) {
        for (auto [it, end] = resizes.equal_range(frame); it != end; ++it)
            host.resize(it->second.width, it->second.height);
        for (auto [it, end] = advances.equal_range(frame); it != end; ++it) clock.advance(it->second);
        for (auto [it, end] = taps.equal_range(frame); it != end; ++it) {
            const auto& t = it->second;
            if (t.stagePoints)
                host.tapStage(t.x, t.y);
            else
                host.tap(t.x, t.y);
        }
        host.step();
    }
    int rc = 0;
    if (!cl.screenshot.empty() && !host.saveScreenshot(cl.screenshot)) {
        std::fprintf(stderr, "railvane: cannot write %s\n", cl.screenshot.c_str());
        rc = 1;
    }
    host.pauseApp(true);
    return rc;
}

// The window is on its way (it takes most of a start); the root starts as soon as the window is made.
int runDesktop(const platform::CommandLine& cl, platform::SystemClock& clock,
               std::unique_ptr<platform::SdlHost> host,
               std::future<std::unique_ptr<platform::OpenAlAudio>> audioOpening, platform::HostApp& app,
               platform::Scene& scene) {
    std::unique_ptr<platform::OpenAlAudio> audio = audioOpening.get();  // outlives the host
    platform::services().clock = &clock;
    platform::services().audio = audio.get();
    if (!host->run(app, &scene, cl.framesGiven ? cl.frames : -1)) {
        std::fprintf(stderr, "railvane: cannot open a window: %s\n", host->error().c_str());
        return 1;
    }
    if (host->renderer()) scene.forgetRenderer(host->renderer());
    host.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto cl = platform::CommandLine::parse(argc, argv);
    if (cl.help) {
        std::fputs(platform::CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "railvane: %s\n%s", cl.error.c_str(), platform::CommandLine::usage().c_str());
        return 2;
    }

    const fs::path dataDir =
        cl.dataDir.empty() ? platform::DesktopDevice::defaultDataFolder() : fs::path(cl.dataDir);
    if (!prepareDataFolder(dataDir)) {
        std::fprintf(stderr, "railvane: cannot use the data folder %s\n", dataDir.c_str());
        return 1;
    }

    // The online services stay off, sending nothing, until their settings file is filled in.
    const fs::path settingsFile = dataDir / ServiceSettings::FileName;
    std::string settingsProblem;
    if (const auto settings = ServiceSettings::Read(settingsFile, settingsProblem)) settings->apply();
    if (!settingsProblem.empty())
        std::fprintf(stderr, "railvane: %s: %s\n", settingsFile.c_str(), settingsProblem.c_str());

    // SDL's video set-up comes first, while the program still has one thread (SdlHost::initVideo). Its
    // answer is not needed yet: a display that cannot be opened is told when the window cannot be.
    platform::SystemClock clock;
    std::unique_ptr<platform::SdlHost> host;
    if (!cl.headless) {
        // Before any thread reads the environment.
        platform::OpenAlAudio::quietenLogs();
        host = std::make_unique<platform::SdlHost>(clock);
        host->initVideo();
    }

    platform::FileResources resources;
    // Each sync says when it starts and ends, so a test that kills the program knows where it was.
    if (cl.slowStoreMs) platform::testing::slowDownStoreDisk(*cl.slowStoreMs, true);
    const fs::path storeFile = dataDir / "prefs.sqlite";
    // A refused store is told before any window opens; the store's open (its syncs on a first start) then
    // goes on while the window does.
    if (const auto why = platform::SqlitePreferences::refusal(storeFile); !why.empty())
        return refuseToStart(why, cl.headless);
    // The window opens on a thread of its own and the sound device is looked for on another (OpenAL Soft
    // tries its drivers in turn) while the game readies its start: the window takes most of the wait for
    // a first frame.
    std::future<std::unique_ptr<platform::OpenAlAudio>> audioOpening;
    if (!cl.headless) {
        host->beginOpen(cl.width, cl.height);
        audioOpening =
            std::async(std::launch::async, [] { return std::make_unique<platform::OpenAlAudio>(); });
    }
    // A store that cannot be opened still holds this run's values in memory; the game tells the player.
    const auto store = openStore(storeFile);
    // A link made since the look above.
    if (store->isRefused()) return refuseToStart(store->writeProblem(), cl.headless);
    platform::Preferences* prefs = store.get();
    if (!store->isOpen())
        std::fprintf(stderr, "railvane: settings cannot be saved this run (%s)\n",
                     store->lastError().c_str());
    platform::DesktopDevice device(dataDir);
    platform::CurlWeb web;
    platform::DesktopStandIns standIns(dataDir);

    platform::Services& s = platform::services();
    s.prefs = prefs;
    s.resources = &resources;
    s.device = &device;
    s.web = &web;
    standIns.install(s);

    RVGame::PrepareStart();

    // On a phone the system hands an opened link over like this when the game was not running.
    if (!cl.url.empty()) {
        prefs->setString("URLScheme_url", cl.url);
        prefs->flush();
    }

    platform::Scene scene;
    RVGame app;
    int rc = cl.headless ? runHeadless(cl, app, scene)
                         : runDesktop(cl, clock, std::move(host), std::move(audioOpening), app, scene);
    if (const auto& why = app.startupFailure()) {
        // The game has said it on standard error; a desktop user started from a menu sees no terminal.
        if (!cl.headless)
            platform::SdlHost::showErrorBox("Railvane cannot start", "Railvane cannot start: " + *why);
        rc = 1;
    }
    platform::services() = platform::Services{};
    return rc;
}
