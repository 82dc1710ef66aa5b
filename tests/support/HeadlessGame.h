#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/RVPlayer.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "game/RVGame.h"
#include "platform/DateTime.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/TestServices.h"
#include "ui/KWSoundManager.h"

// The real root on the headless host with the game's own tables and art, a fake clock and in-memory
// preferences; what the tests' game fixture and the benchmarks start the game with.
struct HeadlessGame {
    platform::testing::TestServices services;
    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<platform::testing::HeadlessHost> host;
    std::unique_ptr<RVGame> game;

    HeadlessGame() = default;
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
    ~HeadlessGame() { stop(); }

    // Starts the program on a screen of that many pixels; with a block, that is the stored save. The
    // age and ads agreement counts as answered unless asked.
    void start(const std::optional<std::string>& stored, bool adsAnswered, int pixelWidth, int pixelHeight) {
        if (stored) services.prefs.setString("RVBLOCK", *stored);
        if (adsAnswered) services.prefs.setInt("KWAdManager_AdsOffered", 1);
        scene = std::make_unique<platform::Scene>();
        host = std::make_unique<platform::testing::HeadlessHost>(services.clock, pixelWidth, pixelHeight);
        game = std::make_unique<RVGame>();
        host->start(*game, scene.get());
    }

    // Ends the game and drops the art and sound it loaded, so the next start begins as a fresh process.
    void stop() {
        game.reset();
        host.reset();
        scene.reset();
        releaseLoadedAssets();
    }

    // Sends a train off again on its last trip, starting that many seconds from now, its legs not yet
    // offloaded.
    static void sendOffAgain(RVTrainInfo& t, double startOffsetSeconds = 0) {
        auto trip = std::make_shared<RVTrip>(*t.trip);
        trip->trainID = t.trainID;
        trip->complete = trip->offloadComplete = false;
        trip->legs.clear();
        for (const auto& leg : t.trip->legs) {
            auto copy = std::make_shared<RVTripLeg>(*leg);
            copy->legOffload = false;
            trip->legs.push_back(copy);
        }
        trip->startTime = platform::DateTime::Now().AddSeconds(startOffsetSeconds);
        trip->_endTime = {};
        trip->rebuildDerived();
        trip->updateEndTime();
        t.trip = trip;
    }

    // The new-game save at that level with the tutorial done up to and including step lastStep; empty when
    // the new-game save does not read as expected.
    static std::string pastTutorialBlock(std::string newGame, int level, int lastStep) {
        std::string steps;
        for (int i = 1; i <= lastStep; ++i) steps += (i > 1 ? "," : "") + std::to_string(i);
        const std::string oldLevel = "[x]2500[x][l]1[l]";
        const auto tut = newGame.find("[tut][tut]"), lvl = newGame.find(oldLevel);
        if (tut == std::string::npos || lvl == std::string::npos) return {};
        newGame.replace(
            lvl, oldLevel.size(),
            "[x]" + std::to_string(RVPlayer::xpToLevel(level)) + "[x][l]" + std::to_string(level) + "[l]");
        newGame.replace(newGame.find("[tut][tut]"), 10, "[tut]" + steps + "[tut]");
        return newGame;
    }

    // That many trains on one-leg trips spread over the network, copies of the first, started at staggered
    // times from that many seconds ago.
    static void trainsUnderWay(int count, double secondsAgo) {
        auto& trains = RVPlayer::trains();
        const auto model = trains.front();
        const auto& tracks = RVTracks::tracks();
        trains.clear();
        for (int i = 0; i < count; ++i) {
            auto train = std::make_shared<RVTrainInfo>(*model);
            train->trainID = i + 1;
            const auto& t = tracks[size_t(i * 7) % tracks.size()];
            auto trip = std::make_shared<RVTrip>();
            trip->trainID = train->trainID;
            trip->startCityID = trip->endCityID = t->cityAID;
            trip->addLeg(t->cityBID);
            trip->addLeg(t->cityAID);
            trip->startTime = platform::DateTime::Now().AddSeconds(-secondsAgo - i);
            train->trip = trip;
            trains.push_back(train);
            trip->updateEndTime();
        }
    }

    // The art and sound a game loads outlive it in process-wide caches; a new start must not find them.
    static void releaseLoadedAssets() {
        platform::TextureCache::instance().clear();
        platform::Fonts::instance().clear();
        KWSoundManager::Shutdown();
    }
};
