/*
 * Searches for the numbers in a new-game block that make three tutorial trains get a job to an
 * unlocked city. Each candidate is loaded into a Session, brought to the state of its tutorial
 * step and asked for its jobs, so the answer comes from the game's own code. The train id is
 * settled first, then the cherry trip count, then the blue one, each search keeping the values
 * found before it. The game's lists are static state shared by the candidates, so every try starts
 * with a load.
 */
#include "Tune.h"

#include <memory>

#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVEventInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "game/RVGame.h"
#include "platform/DateTime.h"
#include "platform/testing/TestServices.h"

namespace worldgen {

namespace {

constexpr int Paris = 48, Munich = 54, Rome = 53;
constexpr int Tries = 400;

std::shared_ptr<RVTrainInfo> trainWithId(int id) {
    for (const auto& t : RVPlayer::trains())
        if (t->trainID == id) return t;
    return nullptr;
}

// What the station page offers: the list without jobs to cities that are not unlocked.
bool offersUnlockedJob(const RVTrainInfo& train) {
    for (const auto& job : RVUtils::trainJobs(train)) {
        auto dest = RVCities::cityWithID(job->endCityID);
        if (dest && dest->unlocked) return true;
    }
    return false;
}

// A map opening recomputes every shown flag.
void openMap() {
    for (auto& t : RVTracks::tracks()) t->updateShouldShow();
    for (auto& c : RVCities::cities()) c->updateShouldShow();
}

// Members are built in this order and destroyed in reverse, so the services exist before the game
// and outlive it. The three resets clear static state that an earlier session in the same process
// could have left behind.
struct Session {
    platform::testing::TestServices services;
    RVGame game;
    explicit Session(const std::filesystem::path& root) : services(root) {
        RVEngineInfo::ClearCache();
        RVSceneries::Reload();
        RVUtils::instance().cityDist.clear();
    }
    bool load(const NewGame& g) { return game.LoadModel(defBlock(g)); }
};

// Step 38: the new railroad (the next train id, no trips yet) placed in Paris after track 67 is
// built, at level 2. Today's event draws into the list, so every event city, in and out, is tried.
bool step38Works(Session& s, const NewGame& g) {
    if (!s.load(g)) return false;
    RVPlayer::setLevel(2);
    auto t67 = RVTracks::trackWithID(67);
    if (!t67) return false;
    t67->unlockTrack();
    RVCities::cityWithID(Paris)->unlockCity();
    openMap();
    // The new train is given a one-leg trip over the first track that touches Paris, entered at
    // that track's Paris end.
    auto first = RVTracks::tracksWithCityID(Paris).front();
    std::string leg = "[tID]" + std::to_string(first->trackID) + "[tID][sID]" +
                      std::to_string(first->trackEnd(Paris)) + "[sID][o]1[o]";
    auto placed = RVTrainInfo::FromBlock(
        "[id]" + std::to_string(g.cherryId + 1) +
        "[id][eId]1[eId][eL]E[eL][nT]0[nT][l]0[l][f]0[f][trip][sTime]0[sTime][com]1[com]"
        "[off]1[off][lCount]1[lCount][l0]" +
        leg + "[l0][trip]");
    if (!placed) return false;
    RVPlayer::trains().push_back(placed);
    bool sawIn = false, sawOut = false;
    const int64_t day = 864000000000LL;
    // Dates are in ticks of 100 nanoseconds, so one day is 864000000000 of them. The clock is
    // fixed by hand, which keeps the result independent of the day the tool runs.
    const int64_t start =
        platform::DateTime::FromParts(2025, 1, 1, 12, 0, 0, platform::DateTimeKind::Utc).ticks;
    for (int d = 0; d < 60 && !(sawIn && sawOut); ++d) {
        s.services.clock.setUtcTicks(start + d * day);
        RVEvents::eseed = 0;
        bool in = RVEvents::CurrentEvent().jobsIn;
        // One day of each direction is enough. If days 0, 1 and 2 draw in, in and out, day 1 is
        // skipped and the loop ends after day 2.
        if ((in && sawIn) || (!in && sawOut)) continue;
        (in ? sawIn : sawOut) = true;
        std::vector<int> eventCities{0};
        for (const auto& c : RVCities::visableCities()) eventCities.push_back(c->cityID);
        for (int city : eventCities) {
            // The drawn city is replaced by 0 and by each visible city in turn; a single one
            // without an offer rejects the id.
            RVEvents::eventCityId = city;
            if (!offersUnlockedJob(*placed)) return false;
        }
    }
    // An id also fails when 60 days did not show both directions, since one of them was then never
    // tried.
    return sawIn && sawOut;
}

}  // namespace

bool tuneNewGame(const std::filesystem::path& assetRoot, NewGame& game, std::vector<std::string>& errors) {
    Session s(assetRoot);
    NewGame g = game;
    bool found = false;
    for (g.cherryId = 2; g.cherryId < 2 + Tries && !found; ++g.cherryId) found = step38Works(s, g);
    // The loop's increment still runs after a hit, so it is taken back: a hit at 5 leaves the loop
    // with 6. The trip searches below do the same.
    --g.cherryId;
    if (!found) {
        errors.push_back("no new-game train id gives the tutorial's railroad in Paris a job (step 38)");
        return false;
    }
    // Step 3: the cherry steamer in Munich, before any map has opened.
    found = false;
    for (g.cherryTrips = 0; g.cherryTrips < Tries && !found; ++g.cherryTrips) {
        if (!s.load(g)) break;
        found = offersUnlockedJob(*trainWithId(g.cherryId));
    }
    --g.cherryTrips;
    if (!found) errors.push_back("no trip count gives the cherry steamer in Munich a job (step 3)");
    // Step 8: the blue train in Rome, after the mini map of step 5 has opened.
    bool foundBlue = false;
    for (g.blueTrips = 0; g.blueTrips < Tries && !foundBlue; ++g.blueTrips) {
        if (!s.load(g)) break;
        openMap();
        foundBlue = offersUnlockedJob(*trainWithId(g.blueId));
    }
    --g.blueTrips;
    if (!foundBlue) errors.push_back("no trip count gives the blue train in Rome a job (step 8)");
    (void)Munich;
    (void)Rome;
    // Reached even when a trip search failed, so the caller must go by the returned value and not
    // by the block.
    game = g;
    return found && foundBlue;
}

}  // namespace worldgen
