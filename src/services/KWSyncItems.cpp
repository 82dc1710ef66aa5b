#include "services/KWSyncItems.h"

#include <memory>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "platform/Json.h"
#include "platform/Services.h"
#include "platform/Web.h"
#include "services/KWSync.h"
#include "services/KWWebWait.h"

namespace {

// Reads one entry; false when a field has the wrong JSON type or item_type names no type.
bool readGift(const platform::Json& j, KWSyncItemsGift& g) {
    if (!j.isObject()) return false;
    if (j.getStrings({{"gift_id", &g.gift_id},
                      {"gift_to", &g.gift_to},
                      {"gift_from", &g.gift_from},
                      {"gift_type", &g.gift_type},
                      {"gift_str", &g.gift_str},
                      {"h", &g.h}}))
        return false;
    const platform::Json t = j["item_type"];
    if (t.type() == platform::Json::Type::String) {
        g.item_type = ParseSyncItemType(t.asString().value);
        if (!g.item_type) return false;
    } else if (t.type() == platform::Json::Type::Number) {
        const auto n = t.asInt();
        if (!n.ok()) return false;
        g.item_type = ParseSyncItemType(std::to_string(n.value));
        if (!g.item_type) return false;
    } else if (!t.isNull()) {
        return false;
    }
    return true;
}

}  // namespace

KWSyncItems::KWSyncItems() : _lastCheck(platform::DateTime::Now()) {}

void KWSyncItems::Init() {
    if (instance) return;
    auto* host = platform::services().host;
    if (host) {
        if (auto* found = dynamic_cast<KWSyncItems*>(host->findPersistent(ObjectName))) {
            instance = found;
            return;
        }
        instance =
            static_cast<KWSyncItems*>(host->addPersistent(ObjectName, std::make_unique<KWSyncItems>()));
    } else {
        static std::unique_ptr<KWSyncItems> loose;
        loose = std::make_unique<KWSyncItems>();
        instance = loose.get();
    }
    instance->_salt = KWSync::drawSalt();
}

void KWSyncItems::getSyncItems() {
    Init();
    KWSyncItems& self = *instance;
    const auto now = platform::DateTime::Now();
    const auto& id = RVPlayer::playerID();
    if (!gateOpen(now, self._lastCheck, self._checkDuration) || !id || id->empty()) return;
    auto* web = platform::services().web;
    if (!web || !KWSync::configured()) return;
    self._lastCheck = now.AddSeconds(self._checkDuration);

    const std::string& g = KWSync::_gameID;
    const std::string sig = KWSync::genHash(g + "/" + *id + "/" + self._salt);
    const std::string url = platform::escapeUri(KWSync::_host + "/get_items/" +
                                                KWSync::joinPath({g, *id, self._salt}) + "/" + sig);
    auto req = web->get(url, KWWebWait::TimeLimit);
    KWWebWait::WhenDone(req, [&self](platform::WebRequest& r) { self.WaitForGetSyncItems(r); });
}

bool KWSyncItems::gateOpen(const platform::DateTime& now, const platform::DateTime& lastCheck,
                           double duration) {
    if (now.ticks >= lastCheck.ticks) return true;
    // A clock that was set forward and then back would shut the gate until real time caught up: a fetch
    // that seems to lie in the future counts as due.
    return now.ticks < lastCheck.AddSeconds(-duration).ticks;
}

void KWSyncItems::WaitForGetSyncItems(platform::WebRequest& r) {
    // Every reply, whatever it held, ends the life of the salt it was signed for: a reply cannot be
    // verified twice.
    const std::string salt = _salt;
    _salt = KWSync::drawSalt();
    if (!r.ok() || r.body.empty()) return;
    const auto parsed = platform::Json::parse(r.body);
    // A body that does not read as a reply is dropped, and the salt stays for the next request.
    if (!parsed || !parsed->isObject()) return;
    const auto success = parsed->getString("success");
    const auto error = parsed->getString("error");
    const auto gifts = parsed->getArray("gifts");
    if (success.status == platform::JsonStatus::WrongType ||
        error.status == platform::JsonStatus::WrongType || gifts.status == platform::JsonStatus::WrongType)
        return;
    std::vector<KWSyncItemsGift> entries;
    if (gifts.ok()) {
        for (const auto& e : gifts.value.elements()) {
            KWSyncItemsGift g;
            if (!readGift(e, g)) return;
            entries.push_back(std::move(g));
        }
    }
    if (success.valueOr("") == "Found" && gifts.ok()) {
        const auto items = KWSyncItem::getGifts(entries, salt);
        if (!items) return;
        if (!items->empty()) SignalSyncItemsRecieved.raise(*items);
    }
}
