/*
 * Turns the maker's queued items into coins, bux, crates, parts and yard items. Init puts one
 * component on the host; its first update subscribes to the sync signal and fetches, and a resume
 * fetches again. A batch lands in HandleSyncItems, which filters it, has Grant change the player's
 * holdings, notes the id in RVGrantLog and ends with AnnounceGrant, which saves.
 */
#include "services/RVSyncItems.h"

#include <cctype>
#include <climits>
#include <memory>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVYard.h"
#include "platform/Services.h"
#include "services/KWSyncItems.h"
#include "services/KWWebWait.h"
#include "services/RVGrantLog.h"

void RVSyncItems::Init() {
    if (instance) return;
    auto* host = platform::services().host;
    if (!host) return;
    // A component already on the host is taken over rather than added twice, for instance after
    // Reset has cleared the pointer.
    if (auto* found = dynamic_cast<RVSyncItems*>(host->findPersistent(ObjectName))) {
        instance = found;
        return;
    }
    instance = static_cast<RVSyncItems*>(host->addPersistent(ObjectName, std::make_unique<RVSyncItems>()));
}

RVSyncItems::~RVSyncItems() {
    KWSyncItems::SignalSyncItemsRecieved.remove(this, &RVSyncItems::HandleSyncItems);
    // Only the component in use clears the pointer; another one going away leaves it alone.
    if (instance == this) instance = nullptr;
}

void RVSyncItems::update() {
    if (_started) return;
    _started = true;
    KWSyncItems::Init();
    // Subscribed before the fetch, so the handler is in place whenever the reply comes.
    KWSyncItems::SignalSyncItemsRecieved.add(this, &RVSyncItems::HandleSyncItems);
    KWSyncItems::getSyncItems();
}

void RVSyncItems::HandleApplicationPause(bool paused) {
    if (!paused) KWSyncItems::getSyncItems();
}

std::optional<int32_t> RVSyncItems::ParseAmount(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    bool neg = false;
    if (b < e && (text[b] == '+' || text[b] == '-')) neg = text[b++] == '-';
    if (b == e) return std::nullopt;
    int64_t v = 0;
    for (size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
        // Checked at each digit, so v cannot overflow however long the text is. The bound is one
        // above INT32_MAX to let "-2147483648" through; a positive 2147483648 is turned away once
        // the sign is applied.
        if (v > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    v = neg ? -v : v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

namespace {

std::string engineName(int id) {
    RVEngineInfo info(id, "E");
    return info.name.value_or("Unknown");
}

}  // namespace

RVSyncItems::Outcome RVSyncItems::Grant(const std::string& kind, const std::string& value, int count,
                                        bool fromGift) {
    using K = Outcome::Kind;
    const std::string plural = count >= 2 ? "s" : "";
    static const char* const numeric[] = {"coins", "bux", "crate", "scrate", "part", "engine", "fuel"};
    bool readsNumber = false;
    for (const char* k : numeric) readsNumber = readsNumber || kind == k;
    if (!readsNumber) {
        // Stands ahead of the kinds below, so a gift of one of them changes nothing; it counts as
        // granted, with an empty name.
        if (fromGift) return {K::Granted, ""};
        if (kind == "vip") {
            RVPlayer::isVip = !RVPlayer::isVip;
            return {K::Granted, "VIP"};
        }
        if (kind == "lostfound") {
            RVPlayer::unlockLF();
            return {K::Granted, "the Lost & found"};
        }
        return {K::Granted, ""};
    }
    // For coins, bux and both crate kinds the value is the amount, and count has no effect. For
    // part, engine and fuel it is the id, and count says how many: "part" with value 7 and count 2
    // adds two of part 7.
    const auto n = ParseAmount(value);
    if (!n) return {K::Unreadable, ""};
    // Grants only ever add: a server has no business taking anything away. Sums stop at the counter's limit.
    const bool amount = kind == "coins" || kind == "bux" || kind == "crate" || kind == "scrate";
    if ((amount && *n <= 0) || (!amount && count <= 0)) return {K::Refused, ""};
    if (kind == "coins") {
        RVPlayer::setCoins(KWUtils::SaturatingAdd(RVPlayer::coins(), *n));
        return {K::Granted, value + " Coins"};
    }
    if (kind == "bux") {
        RVPlayer::setBux(KWUtils::SaturatingAdd(RVPlayer::bux(), *n));
        return {K::Granted, value + " bux"};
    }
    if (kind == "crate") {
        RVCrates::addCrate(1, *n);
        return {K::Granted, value + " crate" + (value == "1" ? "" : "s")};
    }
    if (kind == "scrate") {
        RVCrates::addCrate(-1, *n);
        return {K::Granted, value + " special crate" + (value == "1" ? "" : "s")};
    }
    const std::string named = std::to_string(count) + " " + engineName(*n);
    if (kind == "part") {
        RVParts::addParts(*n, count);
        return {K::Granted, named + " part" + plural};
    }
    if (kind == "engine") {
        RVYard::addItem(*n, RVYardType::engine, count);
        return {K::Granted, named + " Engine" + plural};
    }
    RVYard::addItem(*n, RVYardType::fuel, count);
    return {K::Granted, named + " Fuel Car" + plural};
}

void RVSyncItems::AnnounceGrant(const std::string& sender, const std::string& thing) {
    SignalGranted.raise(sender, thing);
    const int64_t xp = RVPlayer::xp();
    // At its upper limit the counter stays put instead of overflowing.
    RVPlayer::setXp(xp < INT64_MAX ? xp + 1 : xp);
    RVPlayer::saveGame();
}

void RVSyncItems::HandleSyncItems(const std::vector<KWSyncItem>& items) {
    for (const auto& item : items) {
        const auto colon = item.itemStr.find(':');
        if (colon == std::string::npos || item.itemFrom != RVPlayer::KestrelworksCode) continue;
        const std::string kind = item.itemStr.substr(0, colon);
        // The value ends at a second colon: "coins:50:x" grants 50 coins and the rest is dropped.
        const auto next = item.itemStr.find(':', colon + 1);
        const std::string value =
            item.itemStr.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
        // An item with an id is granted once; the log keeps any id (escaped in the save) but an overlong
        // one. One without an id cannot be told from another: every one the service signs is new.
        const bool named = !item.itemId.empty();
        if (named && (!KWWebWait::Keepable(item.itemId, "items: an item id (gift_id)", false) ||
                      RVGrantLog::itemGranted(item.itemId)))
            continue;
        const auto outcome = Grant(kind, value, 1, false);
        // Ends the whole batch: items before this one stay granted, those after it are not looked
        // at. A refused item is only skipped, and its id is not remembered.
        if (outcome.kind == Outcome::Unreadable) return;
        if (outcome.kind == Outcome::Refused) continue;
        // Logged before AnnounceGrant, so its save comes after both the grant and the id. Saved in
        // between, the log would lack an item the player already has.
        if (named) RVGrantLog::rememberItem(item.itemId);
        AnnounceGrant(MakerName, outcome.thing);
    }
}
