/*
 * Holds the player's balances, identity, timers and lost-and-found, and turns them to and from one
 * save text. FromBlock reads the text into local values, checks them and only then commits;
 * ToBlockStr writes the same keys back, so a key changed in one must change in the other. The
 * static accessors work on currentPlayer and fall back to neutral values when there is none.
 * Setters of coins, bux and xp store first and raise their signal after. Xp drives levelUpgrade,
 * which pays through those setters, and spent bux fill the lost-and-found that unlockLF pays out.
 */
#include "core/RVPlayer.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "core/BlockWriter.h"
#include "core/IdLookup.h"
#include "core/KWAchievement.h"
#include "core/KWUtils.h"
#include "core/RVModelSignals.h"
#include "core/RVSeededRandom.h"
#include "core/StringExtension.h"
#include "core/model/RVBonus.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVStats.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "core/model/RVYard.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/StandIns.h"

// ---- licences

bool RVLicences::has(const std::string& region) const {
    // The stored value decides, not mere presence: a region mapped to false counts as not held,
    // like one that is absent.
    for (const auto& e : _entries)
        if (e.first == region) return e.second;
    return false;
}

// An update keeps the region's place and a new region goes to the end, so the lic0, lic1 numbering
// in the save stays stable.
void RVLicences::set(const std::string& region, bool value) {
    for (auto& e : _entries)
        if (e.first == region) {
            e.second = value;
            return;
        }
    _entries.emplace_back(region, value);
}

// ---- construction and the save block

namespace {
const char* kEurope = "Europe";

// An absent value passes, which lets the setters below clear a field with nullopt.
bool blockSafe(const std::optional<std::string>& value) {
    return !value || StringExtension::IsBlockSafe(*value);
}

bool cityKnown(int cityID) { return RVCities::findCity(cityID) != nullptr; }

bool jobCitiesKnown(const RVJobInfo& job) { return cityKnown(job.startCityID) && cityKnown(job.endCityID); }

// Every id the block names is one the tables know: the cities of parked and carried jobs, the engines
// of the trains, and legs that start at an end of their track. Reads against the block's own lists.
bool idsKnown(const RVPlayer::TrainList& trains) {
    // The cities are reached through RVCities itself, so FromBlock has to swap the new lists in
    // before it calls this; otherwise the ids would be checked against the old game's map.
    for (const auto& city : RVCities::cities())
        for (const auto& job : city->layovers)
            if (!jobCitiesKnown(*job)) return false;
    for (const auto& train : trains) {
        // An engineInfo without a name is taken as an engine that was not found.
        if (!train->engineInfo.name) return false;
        for (const auto& list : {&train->jobs, &train->dealtJobs})
            for (const auto& job : *list)
                if (!jobCitiesKnown(*job)) return false;
        // A train that is not on a trip has no legs to check.
        if (!train->trip) continue;
        for (const auto& leg : train->trip->legs) {
            // If track 7 joins cities 3 and 9, a leg on it may start at 3 or at 9; a start at 5
            // refuses the save.
            const RVTrack* track = RVTracks::findTrack(leg->trackID);
            if (!track || (leg->startCityID != track->cityAID && leg->startCityID != track->cityBID))
                return false;
            if (!cityKnown(track->cityAID) || !cityKnown(track->cityBID)) return false;
        }
    }
    return true;
}

RVPlayer* current() { return RVPlayer::currentPlayer; }
}  // namespace

RVPlayer::RVPlayer() { _licenses.set(kEurope, true); }

RVPlayer::~RVPlayer() = default;

// A stored save wins whenever its key exists, even if its text then fails to read: Create returns
// null in that case and does not turn to the new-game text.
std::optional<std::string> RVPlayer::StoredBlock() {
    if (auto* prefs = platform::services().prefs; prefs && prefs->hasKey(SaveKey))
        return prefs->getString(SaveKey);
    if (auto* res = platform::services().resources) return res->text(NewGameResource);
    return std::nullopt;
}

std::unique_ptr<RVPlayer> RVPlayer::Create(const std::optional<std::string>& providedBlock) {
    if (providedBlock) return Create(*providedBlock);
    const auto block = StoredBlock();
    if (!block) return nullptr;
    return Create(*block);
}

std::unique_ptr<RVPlayer> RVPlayer::Create(const std::string& block) {
    // Read where it stands: a save is tens of kilobytes.
    auto player = std::make_unique<RVPlayer>();
    // On success the class-level state has already changed, but currentPlayer has not: making the
    // result current is left to the caller.
    if (!player->FromBlock(block)) return nullptr;
    // Done once per run, as the pointer is static. An object the host already holds under this
    // name is reused before a new one is handed to it.
    if (!_attribCallbackObj) {
        if (auto* host = platform::services().host) {
            _attribCallbackObj = host->findPersistent(AttributionCallbackName);
            if (!_attribCallbackObj)
                _attribCallbackObj = host->addPersistent(AttributionCallbackName,
                                                         std::make_unique<platform::PersistentObject>());
        }
    }
    return player;
}

// Works in three stages: read into locals, check the ids against the swapped-in lists, commit.
// Every refusal must stay above the commit, since nothing after it can be undone.
bool RVPlayer::FromBlock(const std::string& block, bool adopt) {
    // Every marker of the save is found once; each record reads its own block as a view of it.
    const BlockIndex index(block);
    const Block blocks(index);
    using SE = StringExtension;
    // Everything is read into fresh values first; nothing current changes until the whole block has read.
    int64_t xpValue = 0;
    int32_t levelValue = 0, buxValue = 0, coinsValue = 0, curTrain = 0;
    // These five have no default: a save that lacks one is refused.
    if (!SE::ReadRequiredInt64(blocks, "x", xpValue) || !SE::ReadRequiredInt32(blocks, "l", levelValue) ||
        !SE::ReadRequiredInt32(blocks, "b", buxValue) || !SE::ReadRequiredInt32(blocks, "c", coinsValue) ||
        !SE::ReadRequiredInt32(blocks, "curTrain", curTrain))
        return false;

    // The views point into block and hold only as long as it does, so whatever is kept gets copied
    // into a string.
    const auto text = [&](std::string_view key) -> std::optional<std::string_view> {
        const auto b = blocks.Get(key);
        if (!b) return std::nullopt;
        return b->text();
    };
    const auto gift = text("gift");
    const auto pID = text("pID");
    const auto pS = text("pS");
    const auto pE = text("pE");
    // For these two flags the presence of the key is the value; its content is not read.
    const bool pR = blocks.Has("pR");
    const bool pV = blocks.Has("pV");
    // Texts holding a separator of the block would be written back as something else.
    const auto safe = [](const auto& v) { return !v || SE::IsBlockSafe(*v); };
    if (!safe(gift) || !safe(pID) || !safe(pS) || !safe(pE)) return false;
    // What was granted from outside; older saves have neither field.
    std::optional<std::string> grantedItems, grantedGifts;
    if (const auto b = text("PGI")) grantedItems = std::string(*b);
    if (const auto b = text("PGG")) grantedGifts = std::string(*b);

    const auto citiesBlock = blocks.Get("cities");
    const auto tracksBlock = blocks.Get("tracks");
    if (!citiesBlock || !tracksBlock) return false;
    auto cities = RVCities::Parse(*citiesBlock);
    auto tracks = RVTracks::Parse(*tracksBlock);
    if (!cities || !tracks) return false;
    // Trips look their tracks up while they read, so the new lists stand in the instances from here on;
    // the old lists come back unless the whole block reads.
    std::swap(RVCities::cities(), *cities);
    std::swap(RVTracks::tracks(), *tracks);
    bool committed = false;
    // Swaps the old lists back on every path that leaves before committed is set, the check-only
    // one included. It is declared after cities and tracks, so it is destroyed before them and its
    // references still hold.
    struct Restore {
        bool& committed;
        RVCities::CityList& oldCities;
        RVTracks::TrackList& oldTracks;
        ~Restore() {
            if (committed) return;
            std::swap(RVCities::cities(), oldCities);
            std::swap(RVTracks::tracks(), oldTracks);
        }
    } restore{committed, *cities, *tracks};

    // An empty optional means the section was missing, and the commit then leaves that part of the
    // state alone. Parts, crates, yard, stats, bonus, tips and awards that are present but do not
    // read refuse the whole save.
    std::optional<RVParts::PartList> parts;
    std::optional<RVCrates::Saved> crates;
    std::optional<RVYard::ItemList> yard;
    std::optional<RVStats::Saved> stats;
    std::optional<std::vector<int32_t>> bonus, tips;
    std::optional<RVEvents::Saved> event;
    std::optional<KWAchievement::Records> awards;
    if (const auto b = blocks.Get("parts")) {
        if (!(parts = RVParts::Parse(*b))) return false;
    }
    if (const auto b = blocks.Get("crates")) {
        if (!(crates = RVCrates::Parse(*b))) return false;
    }
    if (const auto b = blocks.Get("yard")) {
        if (!(yard = RVYard::Parse(*b))) return false;
    }
    if (const auto b = blocks.Get("stats")) {
        if (!(stats = RVStats::Parse(*b))) return false;
    }
    const auto tut = text("tut");
    if (const auto b = blocks.Get("bonus")) {
        if (!(bonus = RVBonus::Parse(b->text()))) return false;
    }
    if (const auto b = blocks.Get("tips")) {
        if (!(tips = RVTips::Parse(b->text()))) return false;
    }

    RVLicences licenses;
    // Europe goes in first, so it is held even when the block lists no licences; if the block
    // names it too, set only updates the entry.
    licenses.set(kEurope, true);
    if (const auto lic = blocks.Get("licenses"); lic && lic->Has("licenseCount")) {
        int32_t n = 0;
        if (!SE::ReadRequiredInt32(*lic, "licenseCount", n)) return false;
        // The names must run without gaps: a count of 3 needs lic0, lic1 and lic2, or the save is
        // refused.
        for (int32_t i = 0; i < n; ++i) {
            const auto name = lic->Get("lic" + std::to_string(i));
            if (!name || !SE::IsBlockSafe(name->text())) return false;
            licenses.set(name->str(), true);
        }
    }

    if (const auto b = blocks.Get("event")) event = RVEvents::Parse(*b);
    if (const auto b = blocks.Get("awards")) {
        if (!(awards = KWAchievement::Parse(*b))) return false;
    }

    TrainList trainList;
    // A missing section or tcount means no trains, whereas a missing t entry below the count
    // refuses the save.
    if (const auto tr = blocks.Get("trains"); tr && tr->Has("tcount")) {
        int32_t n = 0;
        if (!SE::ReadRequiredInt32(*tr, "tcount", n)) return false;
        for (int32_t j = 0; j < n; ++j) {
            const auto t = tr->Get("t" + std::to_string(j));
            if (!t) return false;
            auto train = RVTrainInfo::FromBlock(*t);
            if (!train) return false;
            trainList.push_back(std::move(train));
        }
    }
    if (!idsKnown(trainList)) return false;

    std::vector<RVFriend> friendList;
    // A friend that does not read is dropped and the rest are kept. The lost-and-found ids below
    // are stricter: one bad number refuses the save.
    if (const auto f = text("PFri")) {
        for (const auto& piece : SE::Split(*f, ","))
            if (auto fr = RVFriend::FromBlock(piece)) friendList.push_back(std::move(*fr));
    }

    std::vector<int32_t> lfList;
    if (const auto p = text("PLFP")) {
        for (const auto& piece : SE::Split(*p, ",")) {
            // Blank pieces are passed over, so the empty PLFP that ToBlockStr writes for an empty
            // list reads as no parts.
            if (piece.empty()) continue;
            const auto id = SE::StrictInt32(piece);
            if (!id) return false;
            lfList.push_back(*id);
        }
    }
    // The pot, like the timers below, starts from its current value, which stands in for a field
    // that an older save lacks.
    int32_t lfBuxValue = lfBux;
    if (!SE::ReadOptionalInt32(blocks, "PLFB", lfBuxValue)) return false;
    int64_t timers[5] = {nextProgCycleTime, curProgCycle, curProgRewIndex, nextFreeBuxTime, jobBoostEnd};
    const char* timerKeys[5] = {"nPCT", "cPC", "cPRI", "nFBT", "jBE"};
    for (int i = 0; i < 5; ++i)
        if (!SE::ReadOptionalInt64(blocks, timerKeys[i], timers[i])) return false;
    // The reward cycle, free gift and job boost timers are instants; the cycle and index are counters.
    for (int i : {0, 3, 4})
        if (!KWUtils::SavedTicksInRange(timers[i])) return false;

    // A check ends here: the tutorial looks at its field without taking it, and the guard puts the
    // old lists back on the way out.
    if (!adopt) return !tut || !tutorial.check || tutorial.check(std::string(*tut));
    // The tutorial's own block is the last thing that may still refuse; it commits itself when it reads.
    if (tut && tutorial.read && !tutorial.read(std::string(*tut))) return false;

    // Commit, in the order the block is defined to be read.
    _xp = xpValue;
    _level = levelValue;
    _bux = buxValue;
    _coins = coinsValue;
    viewingTrain = curTrain;
    // A field the save lacks keeps its present value; it is not cleared.
    if (gift) _giftID = gift;
    if (pID) _playerID = pID;
    if (pS) _playerSalt = pS;
    if (pE) _playerEmail = pE;
    // A save can set playerRegistered but not clear it, while isVip follows the save both ways.
    if (pR) playerRegistered = true;
    isVip = pV;
    // From here the guard leaves the new lists in place; the old ones, now held by cities and
    // tracks, go when the function returns.
    committed = true;
    if (parts) RVParts::Adopt(std::move(*parts));
    if (crates) RVCrates::Adopt(std::move(*crates));
    if (yard) RVYard::Adopt(std::move(*yard));
    if (stats) RVStats::Adopt(*stats);
    if (bonus) RVBonus::Adopt(*bonus);
    // Runs after tutorial.read has taken the saved progress, so from level 3 on completeAll has
    // the last word, whatever step the field held.
    if (_level >= 3 && tutorial.completeAll) tutorial.completeAll();
    if (tips) RVTips::Adopt(*tips);
    _licenses = std::move(licenses);
    if (event) RVEvents::Adopt(*event);
    if (awards) KWAchievement::Adopt(*awards);
    // The trains, friends and lost parts are replaced outright: a save without the field empties
    // the list.
    _trains = std::move(trainList);
    friends = std::move(friendList);
    lfParts = std::move(lfList);
    lfBux = lfBuxValue;
    nextProgCycleTime = timers[0];
    curProgCycle = timers[1];
    curProgRewIndex = timers[2];
    nextFreeBuxTime = timers[3];
    jobBoostEnd = timers[4];
    if (grants.adopt) grants.adopt(grantedItems, grantedGifts);
    // 2500 is xpToLevel(1): t is 0.25, cut to 0, which leaves 1000 + 1500. A lower total is raised
    // to it and the level stays as read.
    if (_xp < 2500) _xp = 2500;
    return true;
}

namespace {
// The size of the last save written: the next is about as long, so its buffer is reserved once.
std::atomic<size_t> lastSaveSize{0};
}  // namespace

// Per-player fields come from currentPlayer and the rest from the class-level state. With no
// current player the text is empty.
std::string RVPlayer::ToBlockStr() {
    const RVPlayer* p = current();
    if (!p) return {};
    // After a save of 40000 bytes this reserves 40000 + 5000 + 4096 = 49096; the first save of a
    // run reserves 4096. Relaxed order is enough, as the number is only a size hint and guards no
    // other data.
    const size_t last = lastSaveSize.load(std::memory_order_relaxed);
    BlockWriter out(last + last / 8 + 4096);
    out.field("x", p->_xp);
    out.field("l", p->_level);
    out.field("curTrain", p->viewingTrain);
    out.field("c", p->_coins);
    out.field("b", p->_bux);
    if (p->_giftID && blockSafe(p->_giftID)) out.field("gift", p->_giftID);
    // Leaves out a value that is absent, empty or holds a separator. FromBlock refuses a whole
    // save over one unsafe identity field, so such a value must not get into the text.
    const auto writeIdentity = [&](const char* key, const std::optional<std::string>& v) {
        if (v && !v->empty() && blockSafe(v)) out.field(key, *v);
    };
    writeIdentity("pID", _playerID);
    writeIdentity("pS", _playerSalt);
    writeIdentity("pE", _playerEmail);
    if (playerRegistered) out.field("pR", "1");
    if (isVip) out.field("pV", "1");
    const auto nested = [&](const char* key, void (*write)(BlockWriter&)) {
        out.open(key);
        write(out);
        out.close(key);
    };
    nested("cities", RVCities::WriteBlock);
    nested("tracks", RVTracks::WriteBlock);
    nested("parts", RVParts::WriteBlock);
    nested("crates", RVCrates::WriteBlock);
    nested("yard", RVYard::WriteBlock);
    nested("event", RVEvents::WriteBlock);
    nested("stats", RVStats::WriteBlock);
    out.field("tut", tutorial.write ? tutorial.write() : std::string());
    nested("bonus", RVBonus::WriteBlock);
    nested("tips", RVTips::WriteBlock);

    out.open("PFri");
    bool anyFriend = false;
    // The comma is handed over only once a friend has been written, so the list does not open with
    // one when the first friends are skipped.
    for (const auto& f : friends)
        if (f.WriteBlock(out, anyFriend ? "," : "")) anyFriend = true;
    out.close("PFri");

    out.open("PLFP");
    bool anyPart = false;
    // An id of 0 is left out: 0, 7, 9 is written as "7,9".
    for (int32_t id : lfParts) {
        if (id == 0) continue;
        if (anyPart) out.text(',');
        out.number(id);
        anyPart = true;
    }
    out.close("PLFP");
    out.field("PLFB", lfBux);

    out.open("licenses");
    // Count and numbering have to agree, because FromBlock asks for every index below the count.
    // The trains further down keep the same rule.
    out.field("licenseCount", int(p->_licenses.count()));
    int i = 0;
    for (const auto& e : p->_licenses.entries()) {
        out.open("lic", i);
        out.text(e.first);
        out.close("lic", i);
        ++i;
    }
    out.close("licenses");

    nested("awards", KWAchievement::WriteBlock);

    out.open("trains");
    out.field("tcount", int(p->_trains.size()));
    for (size_t j = 0; j < p->_trains.size(); ++j) {
        out.open("t", j);
        p->_trains[j]->WriteBlock(out);
        out.close("t", j);
    }
    out.close("trains");

    // The three instants pass through SavedTicks and are the ones FromBlock holds to
    // SavedTicksInRange; the two counters are written as they are.
    out.field("nPCT", KWUtils::SavedTicks(nextProgCycleTime));
    out.field("cPC", curProgCycle);
    out.field("cPRI", curProgRewIndex);
    out.field("nFBT", KWUtils::SavedTicks(nextFreeBuxTime));
    out.field("jBE", KWUtils::SavedTicks(jobBoostEnd));
    if (grants.write) {
        const auto [items, gifts] = grants.write();
        if (!items.empty()) out.field("PGI", items);
        if (!gifts.empty()) out.field("PGG", gifts);
    }
    lastSaveSize.store(out.size(), std::memory_order_relaxed);
    return std::move(out).take();
}

// ---- sync identity

bool RVPlayer::setPlayerID(const std::optional<std::string>& value) {
    // Refused at the setter, since writeIdentity would otherwise leave the value out of the save
    // without a word to the caller.
    if (!blockSafe(value)) return false;
    _playerID = value;
    return true;
}

bool RVPlayer::setPlayerSalt(const std::optional<std::string>& value) {
    if (!blockSafe(value)) return false;
    _playerSalt = value;
    return true;
}

bool RVPlayer::setPlayerEmail(const std::optional<std::string>& value) {
    if (!blockSafe(value)) return false;
    _playerEmail = value;
    return true;
}

// ---- properties of the current player

RVPlayer::TrainList& RVPlayer::trains() {
    // Cleared at each call, so whatever a caller added while there was no player is gone by the
    // next one.
    static TrainList none;
    if (auto* p = current()) return p->_trains;
    none.clear();
    return none;
}

RVLicences& RVPlayer::licences() {
    static RVLicences none;
    if (auto* p = current()) return p->_licenses;
    none.clear();
    none.set(kEurope, true);
    return none;
}

int32_t RVPlayer::coins() {
    const auto* p = current();
    return p ? p->_coins : 0;
}

void RVPlayer::setCoins(int32_t value) {
    auto* p = current();
    if (!p) return;
    // Compared before the store, because the signal goes out for equal values too and the flag is
    // how listeners tell the two apart.
    const bool changed = value != p->_coins;
    p->_coins = value;
    RVModelSignals::SignalBalanceChanged.raise(RVBalance::Coins, changed);
}

int32_t RVPlayer::bux() {
    const auto* p = current();
    return p ? p->_bux : 0;
}

void RVPlayer::setBux(int32_t value) {
    auto* p = current();
    if (!p) return;
    const int32_t old = p->_bux;
    // Every spending of bux feeds the lost-and-found pot until it is full.
    if (value < old && lfBux < maxLFBux) {
        // Going from 50 to 30 bux with 1990 in the pot gives 1990 + 20 = 2010, cut to 2000. The
        // sum is made in 64 bits so that a large drop cannot wrap before the cut.
        const int64_t pot = int64_t(lfBux) + (int64_t(old) - int64_t(value));
        lfBux = int32_t(std::min<int64_t>(pot, maxLFBux));
    }
    // Gains also add to the total in RVStats, which stops at INT32_MAX; spending does not lower
    // it.
    if (value > old) {
        const int64_t total = int64_t(RVStats::bux()) + (int64_t(value) - int64_t(old));
        RVStats::setBux(int32_t(std::min<int64_t>(total, INT32_MAX)));
    }
    p->_bux = value;
    RVModelSignals::SignalBalanceChanged.raise(RVBalance::Bux, value != old);
}

int32_t RVPlayer::level() {
    const auto* p = current();
    return p ? p->_level : 1;
}

// Writes the level alone, with no rewards and no signal, unlike levelUpgrade.
void RVPlayer::setLevel(int32_t value) {
    if (auto* p = current()) p->_level = value;
}

int64_t RVPlayer::xp() {
    const auto* p = current();
    return p ? p->_xp : 0;
}

// One gain may cross several levels. From level 1, a total of 7000 passes xpToLevel(2) = 3900 and
// xpToLevel(3) = 6500 but not xpToLevel(4) = 11900, so levelUpgrade runs twice and pays 60 bux and
// 3000 coins. The loop ends only because each run raises _level. Lowering the xp takes no level
// back.
void RVPlayer::setXp(int64_t value) {
    auto* p = current();
    if (!p) return;
    p->_xp = value;
    while (p->_level < INT32_MAX && p->_xp >= xpToLevel(p->_level + 1)) levelUpgrade();
    RVModelSignals::SignalXpChanged.raise();
}

const std::optional<std::string>& RVPlayer::giftID() {
    static const std::optional<std::string> none;
    const auto* p = current();
    return p ? p->_giftID : none;
}

bool RVPlayer::setGiftID(const std::optional<std::string>& value) {
    auto* p = current();
    if (!p || !blockSafe(value)) return false;
    p->_giftID = value;
    return true;
}

// The threshold grows with the fourth power of lvl. For level 4, half is 8 and t is 64, which
// gives 6400 + 4000 + 1500 = 11900. Doubles hold the power without overflow until the limit has
// been tested.
int64_t RVPlayer::xpToLevel(int32_t lvl) {
    const double half = double(lvl) * double(lvl) * 0.5;
    const double t = half * half;
    // Beyond level 96 the threshold no longer fits 32 bits; far beyond, clamp instead of wrapping.
    constexpr double limit = 9.0e16;
    // Just below the limit t * 100 stays under 9.0e18, and INT64_MAX is about 9.22e18, so there is
    // room for the two smaller terms.
    if (t >= limit) return INT64_MAX;
    return int64_t(t) * 100 + int64_t(lvl) * 1000 + 1500;
}

void RVPlayer::levelUpgrade() {
    auto* p = current();
    if (!p) return;
    // Raised before the rewards, so listeners to the balance signals already see the new level.
    // Paying through setBux also counts the 30 bux in RVStats.
    p->_level = p->_level + 1;
    setBux(bux() + 30);
    setCoins(coins() + 1500);
    RVCrates::addCrate(-1, 1);
    RVModelSignals::SignalLevelReached.raise(p->_level);
}

std::shared_ptr<RVTrainInfo> RVPlayer::TrainInfoWithId(int32_t id) {
    // Every trip looks its train up on each tick.
    static IdLookup<RVTrainInfo, [](const RVTrainInfo& t) { return t.trainID; }> lookup;
    // The list is passed on each call, so after a change of player the search runs on the new
    // player's trains.
    return lookup.find(trains(), id);
}

// ---- friends

bool RVPlayer::codeExistsInFriends(const std::string& code) {
    return std::any_of(friends.begin(), friends.end(), [&](const RVFriend& f) { return f.code == code; });
}

bool RVPlayer::RenameFriend(const std::string& code, const std::string& name) {
    // Checked before the loop, so a refused name changes no friend. A code that matches nobody
    // still returns true.
    if (!StringExtension::IsBlockSafe(name)) return false;
    for (auto& f : friends)
        if (f.code == code) f.name = name;
    return true;
}

// Removes the first friend with the code, while RenameFriend changes every match.
void RVPlayer::DeleteFriend(const std::string& code) {
    const auto it =
        std::find_if(friends.begin(), friends.end(), [&](const RVFriend& f) { return f.code == code; });
    if (it != friends.end()) friends.erase(it);
}

std::string RVPlayer::FriendName(const std::string& code) {
    // The reserved code is answered before the list is searched; an unknown code comes back as its
    // own name.
    if (code == KestrelworksCode) return "Kestrelworks";
    for (const auto& f : friends)
        if (f.code == code) return f.name;
    return code;
}

// ---- lost-and-found

bool RVPlayer::LostFoundFull() { return lfBux == maxLFBux && int(lfParts.size()) == maxLFPieces; }

// Not the opposite of LostFoundFull: with 500 bux and no parts the lost-and-found is neither.
bool RVPlayer::LostFoundEmpty() { return lfBux <= 0 && lfParts.empty(); }

// The signal comes last, so listeners find the bux and the parts already gone.
void RVPlayer::ResetLostFound() {
    lfParts.clear();
    lfBux = 0;
    RVModelSignals::SignalLostFoundReset.raise();
}

void RVPlayer::addLostFoundPart() {
    const int n = int(lfParts.size());
    if (n >= maxLFPieces) return;
    auto& rand = RVSeededRandom::general();
    // The first part comes at odds of 1 in 2, each further one at 1 in 10.
    if (rand.Next() % (n == 0 ? 2 : 10) != 1) return;
    // With up to three parts held, rolls 0 to 8 of ten pick a special engine (90 percent); from
    // four on, rolls 0 to 5 do (60 percent).
    const bool special = n <= 3 ? rand.Next() % 10 < 9 : rand.Next() % 10 <= 5;
    // m is the level, held between 1 and maxCrateLvl. The upper bound of Next is exclusive, hence
    // m + 1: with m = 4, k is 1 to 4.
    const int m = std::max(1, std::min(level(), RVCrateInfo::maxCrateLvl));
    const int k = rand.Next(1, m + 1);
    const auto candidates = special ? RVEngineInfo::allSpecialEngines(k) : RVEngineInfo::allEngines(k);
    // With no engine to choose from, the call adds nothing, just like a failed roll.
    if (candidates.empty()) return;
    const auto& pick = candidates[size_t(RVSeededRandom::engine().Next(0, int(candidates.size())))];
    // The same engine may be added more than once; unlockLF gives one part for each entry.
    lfParts.push_back(pick.engineID);
}

void RVPlayer::unlockLF() {
    // Has to come before the reset, which zeroes lfBux. A gain does not feed the pot, so the
    // payout does not refill it.
    setBux(bux() + lfBux);
    // The loop walks a copy, so a change to lfParts while parts are being added cannot disturb it.
    const std::vector<int32_t> parts = lfParts;
    for (int32_t id : parts) RVParts::addParts(id, 1);
    ResetLostFound();
}

// ---- the free gift

int64_t RVPlayer::ticksBetweenFreeBux() { return isVip ? 3'000'000'000LL : 108'000'000'000LL; }

bool RVPlayer::collectFreeBux(int64_t nowTicks) {
    if (nowTicks < nextFreeBuxTime) return false;
    // Counted from now and not from the old due time, so missed waits do not add up to several
    // gifts. It is set before the payment, so a balance listener already sees the new time.
    nextFreeBuxTime = nowTicks + ticksBetweenFreeBux();
    setBux(bux() + freeBuxAmt);
    return true;
}

// ---- saving, reset, attribution

void RVPlayer::saveGame() {
    // With no tutorial linked, saving is allowed. When the tutorial says no, neither the text is
    // stored nor the signal raised.
    if (tutorial.saveAllowed && !tutorial.saveAllowed()) return;
    if (auto* prefs = platform::services().prefs) prefs->setString(SaveKey, ToBlockStr());
    RVModelSignals::SignalSaved.raise();
}

void RVPlayer::HandleGameReset() {
    auto* res = platform::services().resources;
    const auto text = res ? res->text(NewGameResource) : std::nullopt;
    if (!text) return;
    const bool vip = isVip;
    bool reloaded = false;
    RVModelSignals::SignalReloadRequested.raise(*text, reloaded);
    if (!reloaded) return;
    // Loading a block sets isVip from that block, so the status is carried over by hand. After the
    // raise only class-level state is used, since the handler may have replaced this player.
    isVip = vip;
    // Until tutorial step 15 nothing is saved, so the deleted game would come back on the next start.
    if (auto* prefs = platform::services().prefs) {
        prefs->deleteKey(SaveKey);
        prefs->flush();
    }
    saveGame();
}

void RVPlayer::AttributionInit() {
    if (auto* sdk = platform::services().attribution) sdk->start(AttributionDevKey, _playerID.value_or(""));
}
