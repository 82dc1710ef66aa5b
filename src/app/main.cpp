/*
 * Starts the game as a desktop program. main reads the command line, prepares the data folder,
 * builds the platform services as its own locals and publishes pointers to them through
 * platform::services(). It then hands the app and the scene to a windowed run or to a headless one
 * that plays scripted input for a set number of frames; each adds its own clock and audio before
 * the app starts. The exit code is 0 on success or help, 1 when the folder, window or screenshot
 * fails and 2 for bad arguments.
 */
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "game/RVGame.h"
#include "platform/CommandLine.h"
#include "platform/DateTime.h"
#include "platform/FileResources.h"
#include "platform/Services.h"
#include "platform/StandInAds.h"
#include "platform/StandInNotifications.h"
#include "platform/StandInServices.h"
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
#include "platform/testing/MemoryPreferences.h"
#include "services/ServiceSettings.h"

namespace fs = std::filesystem;

namespace {

// The result rests on is_directory alone, so a folder that already exists is fine and a plain file
// in its place is refused. Access is cut down to the owner; failing to do so is not an error.
bool prepareDataFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return false;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    return true;
}

int runHeadless(const platform::CommandLine& cl, platform::HostApp& app, platform::Scene& scene) {
    platform::testing::FakeClock clock;
    // A tick is 1e-7 of a second, so both values are scaled to seconds and their difference is the
    // present time in Unix seconds.
    const double start = cl.startUnixSeconds ? *cl.startUnixSeconds : platform::SystemClock().utcNowTicks() * 1e-7 -
                                                                           platform::DateTime::UnixEpochTicks * 1e-7;
    clock.setUtc(platform::DateTime::FromUnixSeconds(start));
    platform::testing::FakeAudio audio;
    // Set before the host starts the app, which can then find both from its first call. They point
    // at locals, so they are good only until this function returns.
    platform::services().clock = &clock;
    platform::services().audio = &audio;

    platform::testing::HeadlessHost host(clock, cl.width, cl.height);
    host.start(app, &scene);
    // Events are grouped by frame. A multimap keeps several on one frame, in the order they were
    // given.
    std::multimap<int, platform::CommandLine::Tap> taps;
    for (const auto& t : cl.taps) taps.emplace(t.frame, t);
    std::multimap<int, double> advances;
    for (const auto& a : cl.advances) advances.emplace(a.frame, a.seconds);
    std::multimap<int, platform::CommandLine::Resize> resizes;
    for (const auto& r : cl.resizes) resizes.emplace(r.frame, r);
    // Events of a frame are applied before its step: resizes first, then clock advances, then
    // taps, so a tap meets the new size and time. With 60 frames the last is 59, and a tap set for
    // frame 60 is not delivered.
    for (int frame = 0; frame < cl.frames && !host.quitRequested(); ++frame) {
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
    // Taken after the last step and before the pause, so it shows the state the script led to. A
    // failure changes the exit code but the app is still paused.
    if (!cl.screenshot.empty() && !host.saveScreenshot(cl.screenshot)) {
        std::fprintf(stderr, "railvane: cannot write %s\n", cl.screenshot.c_str());
        rc = 1;
    }
    host.pauseApp(true);
    return rc;
}

int runDesktop(const platform::CommandLine& cl, platform::HostApp& app, platform::Scene& scene) {
    platform::SystemClock clock;
    platform::OpenAlAudio audio;
    platform::services().clock = &clock;
    platform::services().audio = &audio;
    platform::SdlHost host(clock);
    if (!host.open(cl.width, cl.height)) {
        std::fprintf(stderr, "railvane: cannot open a window: %s\n", host.error().c_str());
        return 1;
    }
    host.run(app, &scene);
    // The scene belongs to main and outlives the host, so it must let go of the renderer before
    // the host is destroyed on return.
    if (host.renderer()) scene.forgetRenderer(host.renderer());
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

    const fs::path dataDir = cl.dataDir.empty() ? platform::DesktopDevice::defaultDataFolder() : fs::path(cl.dataDir);
    if (!prepareDataFolder(dataDir)) {
        std::fprintf(stderr, "railvane: cannot use the data folder %s\n", dataDir.c_str());
        return 1;
    }

    // The online services stay off, sending nothing, until their settings file is filled in.
    const fs::path settingsFile = dataDir / ServiceSettings::FileName;
    // Reading can give no settings and no problem, in which case nothing is applied or printed. A
    // problem is reported but does not stop the game.
    std::string settingsProblem;
    if (const auto settings = ServiceSettings::Read(settingsFile, settingsProblem)) settings->apply();
    if (!settingsProblem.empty())
        std::fprintf(stderr, "railvane: %s: %s\n", settingsFile.c_str(), settingsProblem.c_str());

    platform::FileResources resources;
    platform::SqlitePreferences sqlPrefs(dataDir / "prefs.sqlite");
    platform::testing::MemoryPreferences memoryPrefs;
    platform::Preferences* prefs = &sqlPrefs;
    // When the database does not open, the memory store takes its place and the game still runs,
    // but its settings last only for this run.
    if (!sqlPrefs.isOpen()) {
        std::fprintf(stderr, "railvane: settings cannot be saved this run (%s)\n", sqlPrefs.lastError().c_str());
        prefs = &memoryPrefs;
    }
    platform::DesktopDevice device(dataDir);
    platform::CurlWeb web;
    platform::StandInNotifications notifications(dataDir / "notifications.json");
    platform::StandInAds ads;
    platform::StandInAttribution attribution;
    platform::StandInGameServices gameServices;
    platform::StandInNativeSync nativeSync;

    platform::Services& s = platform::services();
    s.prefs = prefs;
    s.resources = &resources;
    s.device = &device;
    s.web = &web;
    s.notifications = &notifications;
    s.ads = &ads;
    s.attribution = &attribution;
    s.gameServices = &gameServices;
    s.nativeSync = &nativeSync;

    // On a phone the system hands an opened link over like this when the game was not running.
    if (!cl.url.empty()) {
        // Written to whichever store is in use, before the app is built, so the link is already
        // there when the game starts.
        prefs->setString("URLScheme_url", cl.url);
        prefs->flush();
    }

    platform::Scene scene;
    // The services above are in place when the app is built, but the clock and audio are not: the
    // run functions set those, so the constructor cannot count on them.
    RVGame app;
    const int rc = cl.headless ? runHeadless(cl, app, scene) : runDesktop(cl, app, scene);
    // The table points at locals of main, so it is emptied before they are destroyed. The app and
    // the scene are destroyed after this line and find no services.
    platform::services() = platform::Services{};
    return rc;
}
