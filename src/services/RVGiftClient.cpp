/*
 * Polls the gift service with signed requests, grants the gifts it lists and sends parts to other
 * players. A poll that passes the time gate goes through checkForGift to WaitForGiftRequest, which
 * may call checkForGift again for the next batch; a player without a friend code gets one through
 * getGiftID first. The gate's time is kept in the preferences, _repolls bounds the repeats, and
 * RVGrantLog remembers which signatures were granted. Sending is separate from polling and reports
 * its result through SignalGiftSent.
 */
#include "services/RVGiftClient.h"

#include <climits>
#include <memory>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/model/RVParts.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Json.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "services/KWWebWait.h"
#include "services/RVGrantLog.h"
#include "services/RVSyncItems.h"

RVGiftClient* RVGiftClient::Attach() {
    auto* host = platform::services().host;
    if (!host) return nullptr;
    if (auto* found = Find()) return found;
    // The host takes ownership; the pointer handed back is only borrowed.
    return static_cast<RVGiftClient*>(host->addPersistent(ObjectName, std::make_unique<RVGiftClient>()));
}

RVGiftClient* RVGiftClient::Find() {
    auto* host = platform::services().host;
    return host ? dynamic_cast<RVGiftClient*>(host->findPersistent(ObjectName)) : nullptr;
}

float RVGiftClient::timeMeasure() {
    const auto now = platform::DateTime::Now();
    return float(double(now.ticks - platform::DateTime::UnixEpochTicks) /
                 double(platform::DateTime::TicksPerSecond));
}

bool RVGiftClient::pollDue() {
    auto* prefs = platform::services().prefs;
    const float last = prefs ? prefs->getFloat(LastCheckKey, 0) : 0;
    const float now = timeMeasure();
    // In single precision, as the stored value is: at present dates it moves in 128-second steps.
    const float since = now - last;
    // A stored 0 means no poll has been recorded. A negative difference means the clock was set
    // back: after a day's step back, since is about -86400 and the poll runs now instead of
    // waiting for the clock to catch up.
    return last == 0 || since >= _checkFreq || since < 0;
}

void RVGiftClient::adoptKeptGiftID() {
    // A code the player already holds wins over the copy in the preferences.
    if (RVPlayer::giftID()) return;
    auto* prefs = platform::services().prefs;
    if (!prefs || !prefs->hasKey(GiftIdKey)) return;
    const std::string kept = prefs->getString(GiftIdKey);
    if (KWWebWait::Keepable(kept, "gifts: the kept friend code")) RVPlayer::setGiftID(kept);
}

void RVGiftClient::checkForGiftIfNeeded() {
    adoptKeptGiftID();
    if (pollDue()) {
        // Only a poll let through by the gate starts a new count. checkForGift leaves the count
        // alone, because the repeats go through it as well.
        _repolls = 0;
        checkForGift();
    }
}

namespace {
// A value from outside stays one path segment whatever it holds.
std::string seg(const std::string& v) { return platform::escapeSegment(v); }
}  // namespace

// The signature is the MD5 of the raw signedText plus the service salt and becomes the last path
// segment. Callers escape values for the path but not for signedText, so the two must be built
// side by side from the same values. Returns null when nothing could be sent.
platform::WebRequestPtr RVGiftClient::send(const std::string& path, const std::string& signedText) {
    auto* web = platform::services().web;
    if (!web || !configured()) return nullptr;
    const std::string sig = KWUtils::CalculateMD5Hash(signedText + _ss);
    return web->get(platform::escapeUri(_giftHost + path + "/" + sig), KWWebWait::TimeLimit);
}

void RVGiftClient::checkForGift() {
    // Stamped before the request goes out, so a poll that fails or finds no code also waits for
    // the gate.
    if (auto* prefs = platform::services().prefs) prefs->setFloat(LastCheckKey, timeMeasure());
    adoptKeptGiftID();
    const auto& giftID = RVPlayer::giftID();
    if (!giftID) {
        // This poll ends with asking for a code. WaitForGiftID only stores it, so gifts are
        // fetched by a later poll.
        getGiftID();
        return;
    }
    const auto clockTicks = platform::DateTime::UtcNow().ticks;
    // The mask keeps the low 31 bits of the tick count, so the seed fits an int32_t and is never
    // negative.
    RVSeededRandom fresh(int32_t(clockTicks & 0x7fffffff));
    const std::string n = std::to_string(fresh.Next());
    auto req = send("gift/get_gifts/" + seg(*giftID) + "/" + n, *giftID + "/" + n);
    if (req) KWWebWait::WhenDone(req, [this](platform::WebRequest& r) { WaitForGiftRequest(r); });
}

void RVGiftClient::getGiftID() {
    if (auto* prefs = platform::services().prefs) prefs->setFloat(LastCheckKey, timeMeasure());
    const std::string a = std::to_string(platform::randomRange(0, INT_MAX));
    const std::string b = std::to_string(platform::randomRange(0, INT_MAX));
    const std::string c = std::to_string(platform::randomRange(0, INT_MAX));
    auto req = send("player/id/" + a + "/" + b + "/" + c, a + "/" + b + "/" + c);
    if (req) KWWebWait::WhenDone(req, [this](platform::WebRequest& r) { WaitForGiftID(r); });
}

void RVGiftClient::WaitForGiftID(platform::WebRequest& r) {
    platform::Json rec;
    if (!KWWebWait::ReadObject(r, rec)) return;
    const auto id = rec.getString("player_id");
    // The code goes into the save and into every later address.
    if (!id.ok() || !KWWebWait::Keepable(id.value, "gifts: the friend code (player_id)") ||
        !RVPlayer::setGiftID(id.value))
        return;
    // Written only once the player has accepted the code; adoptKeptGiftID reads this copy when the
    // player holds none.
    if (auto* prefs = platform::services().prefs) {
        prefs->setString(GiftIdKey, id.value);
        prefs->flush();
    }
}

void RVGiftClient::WaitForGiftRequest(platform::WebRequest& r) {
    platform::Json rec;
    if (!KWWebWait::ReadObject(r, rec)) return;
    const auto gifts = rec.getArray("gifts");
    if (!gifts.ok()) return;
    const auto entries = gifts.value.elements();
    static const char* const keys[] = {"from_id", "from", "type", "gift_string", "quantity", "hash"};
    bool grantedNew = false;
    RVGrantLog::beginGiftReply();
    for (const auto& e : entries) {
        // A malformed entry ends the reply's handling, with no repeat poll.
        if (!e.isObject()) return;
        std::string v[6];
        for (int i = 0; i < 6; ++i) {
            const auto f = e.getString(keys[i]);
            // Gifts granted earlier in the same reply stay granted and remembered.
            if (!f.ok()) return;
            v[i] = f.value;
        }
        const auto q = RVSyncItems::ParseAmount(v[4]);
        if (!q) return;
        // The quantity is hashed as the parsed number printed in decimal, not as the text
        // received, so it has to be parsed before the signature can be checked.
        const std::string expect =
            KWUtils::CalculateMD5Hash(v[0] + v[1] + v[2] + v[3] + std::to_string(*q) + _ss);
        // A wrong signature skips this entry alone, whereas a malformed one ends the whole reply.
        if (expect != v[5]) continue;
        // The signature stands for the gift, and equal gifts share it: each one the reply lists is granted,
        // but not those granted before that the service still lists (served again).
        if (!RVGrantLog::giftIsNew(v[5])) continue;
        const auto outcome = RVSyncItems::Grant(v[2], v[3], *q, true);
        if (outcome.kind == RVSyncItems::Outcome::Unreadable) return;
        // A refused gift is not remembered, so it is tried again if the service lists it later. It
        // does not set grantedNew either, so a batch of nothing but refusals asks for no repeat.
        if (outcome.kind == RVSyncItems::Outcome::Refused) continue;
        RVGrantLog::rememberGift(v[5]);
        grantedNew = true;
        // The name in the entry is shown only when it equals MakerName; for anyone else the name
        // is looked up from the sender's id.
        const std::string sender = v[1] == RVSyncItems::MakerName ? v[1] : RVPlayer::FriendName(v[0]);
        RVSyncItems::AnnounceGrant(sender, outcome.thing);
    }
    RVGrantLog::endGiftReply();
    // The service hands gifts out a batch at a time: ask again at once while the last batch brought
    // something new, a bounded number of times; otherwise the next poll waits for the gate.
    if (grantedNew && _repolls < MaxRepolls) {
        // Counted before the next request, so a chain started by the gate makes at most one poll
        // plus MaxRepolls repeats. The first batch that grants nothing new ends it sooner.
        ++_repolls;
        checkForGift();
    } else {
        _repolls = 0;
    }
}

void RVGiftClient::sendPart(const std::string& to, int engineID) { sendPart(to, engineID, false); }

void RVGiftClient::giftPart(const std::string& to, int engineID) { sendPart(to, engineID, true); }

// Common path of sendPart and giftPart, which differ only in whether the part is taken from the
// player afterwards. The random number is part of the signed text, so two sends of the same part
// to the same player normally carry different signatures.
void RVGiftClient::sendPart(const std::string& to, int engineID, bool charge) {
    const std::string from = RVPlayer::giftID().value_or("");
    const std::string id = std::to_string(engineID);
    const std::string r = std::to_string(platform::randomRange(0, INT_MAX));
    auto req = send("gift/send_gift/" + seg(from) + "/" + seg(to) + "/part/" + id + "/" + r,
                    from + "/" + to + "/part/" + id + "/" + r);
    // Here the signal is raised before the call returns, so a listener has to be connected before
    // sending.
    if (!req) {
        SignalGiftSent.raise(false);
        return;
    }
    // The engine id travels with its own request, so several sends under way at once each charge
    // the right part.
    const auto charged = charge ? std::optional<int>(engineID) : std::nullopt;
    KWWebWait::WhenDone(req, [this, charged](platform::WebRequest& r) { WaitForSendGift(r, charged); });
}

void RVGiftClient::WaitForSendGift(platform::WebRequest& r, std::optional<int> chargedEngine) {
    platform::Json rec;
    // A JSON object with a "response" member counts as sent, whatever that member holds. A failed
    // or timed-out request gives false, and nothing is taken from the player.
    const bool sent = KWWebWait::ReadObject(r, rec) && rec.has("response");
    // Before the signal, so that whoever hears it sees the player as the gift left them.
    if (sent && chargedEngine) RVParts::takeGiftedPart(*chargedEngine);
    SignalGiftSent.raise(sent);
}
