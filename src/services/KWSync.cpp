/*
 * Gives the player an identity at the sync service, compares and pulls the cloud save, hands
 * pushes to a native plugin, and links devices by e-mail or activation code. Static entry points
 * make the single instance, check their preconditions and start a request whose answer arrives
 * later in a callback. _running lets one of the check, pull, registration and details requests run
 * at a time. Signatures are MD5 hashes ending in _ss; where _salt is part of one, it must stay
 * unchanged until the answer is checked. Two markers in the preferences, take-over and held, block
 * pushes while the cloud copy is undecided.
 */
#include "services/KWSync.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/StandIns.h"
#include "services/KWWebWait.h"

namespace {

// A text field of a reply record: absent and wrong-typed fields read as no value.
std::optional<std::string> textField(const platform::Json& record, const std::string& key) {
    auto f = record.getString(key);
    if (f.ok()) return f.value;
    return std::nullopt;
}

// A value of the details map: only a JSON string counts, anything else is the empty text.
std::string detailItem(const platform::Json& map, const std::string& key) {
    return map.getString(key).valueOr("");
}

// Trims white space, takes one optional sign and then digits only: " -42 " gives -42, while an
// empty text, "+" or "4 2" gives no value.
std::optional<int32_t> parseInt32(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b == e) return std::nullopt;
    bool neg = false;
    if (text[b] == '+' || text[b] == '-') {
        neg = text[b] == '-';
        ++b;
    }
    if (b == e) return std::nullopt;
    int64_t v = 0;
    for (size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // The bound is one above INT32_MAX because the sign is applied later: 2147483648 passes
        // here, becomes valid with a minus and is refused without one by the range check below.
        // Leaving early also keeps v from overflowing on long digit strings.
        if (v > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (neg) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

const std::string& playerSaltText() {
    // Static, so the returned reference stays valid; without a salt the hashes simply get no text
    // in this place.
    static const std::string none;
    const auto& s = RVPlayer::playerSalt();
    return s ? *s : none;
}

}  // namespace

// ---- client object

void KWSync::startInstanceIfNeeded() {
    if (instance) return;
    auto* host = platform::services().host;
    if (host) {
        if (auto* found = dynamic_cast<KWSync*>(host->findPersistent(ObjectName))) {
            instance = found;
            return;
        }
        instance = static_cast<KWSync*>(host->addPersistent(ObjectName, std::make_unique<KWSync>()));
    } else {
        // No host to carry it (tools, bare tests): the client lives for the rest of the run.
        static std::unique_ptr<KWSync> loose;
        loose = std::make_unique<KWSync>();
        instance = loose.get();
    }
    instance->regenSalt();
}

void KWSync::Reset() { instance = nullptr; }

std::string KWSync::drawSalt() { return std::to_string(platform::randomRange(INT_MIN, INT_MAX)); }

// Escapes each value on its own and puts slashes only between them, none at the ends: a, b, c
// become a/b/c, and an empty list gives an empty text.
std::string KWSync::joinPath(const std::vector<std::string>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += "/";
        out += platform::escapeSegment(values[i]);
    }
    return out;
}

platform::WebRequestPtr KWSync::send(const std::string& path, const std::vector<std::string>& values,
                                     const std::optional<std::string>& signature) {
    auto* web = platform::services().web;
    // After a null result no callback will come, so a caller that has set the busy flag must clear
    // it itself.
    if (!web || !configured()) return nullptr;
    std::string url = _host + path + joinPath(values);
    if (signature) url += "/" + *signature;
    return web->get(platform::escapeUri(url), KWWebWait::TimeLimit);
}

std::string KWSync::genHash(const std::string& text) {
    return KWUtils::CalculateMD5Hash(text + playerSaltText() + _ss);
}

void KWSync::savePlayer() { RVPlayer::saveGame(); }

// ---- new player id

void KWSync::getPlayerIDIfNeeded() {
    startInstanceIfNeeded();
    if (!RVPlayer::playerID()) instance->getPlayerID();
}

void KWSync::getPlayerID() {
    regenSalt();
    const std::string r1 = std::to_string(platform::randomRange(0, INT_MAX));
    const std::string r2 = std::to_string(platform::randomRange(0, INT_MAX));
    // This signature leaves out the player salt, which the reply is about to supply. It joins the
    // unescaped values with slashes, while send escapes them for the address.
    const std::string sig = KWUtils::CalculateMD5Hash(_gameID + "/" + r1 + "/" + r2 + _ss);
    auto req = send("/register/", {_gameID, r1, r2}, sig);
    if (!req) return;
    KWWebWait::WhenDone(req, [](platform::WebRequest& r) {
        platform::Json rec;
        if (!KWWebWait::ReadObject(r, rec)) return;
        if (rec.has("error")) return;
        const auto id = textField(rec, "player_id");
        const auto ss = textField(rec, "player_ss");
        // Both go into the save and into every later address.
        if (!id || !ss || !KWWebWait::Keepable(*id, "sync: the new player id (player_id)") ||
            !KWWebWait::Keepable(*ss, "sync: the new player salt (player_ss)"))
            return;
        // The identity is taken whole or not at all.
        const auto oldId = RVPlayer::playerID();
        if (!RVPlayer::setPlayerID(id)) return;
        if (!RVPlayer::setPlayerSalt(ss)) {
            RVPlayer::setPlayerID(oldId);
            return;
        }
        savePlayer();
    });
}

// ---- version check and pull

void KWSync::getSaveIfNeeded() {
    startInstanceIfNeeded();
    askAboutRefusedSave();
    const auto& id = RVPlayer::playerID();
    if (!id || id->empty() || instance->_running || !RVPlayer::playerRegistered) return;
    instance->checkForNewerSave();
}

void KWSync::checkForNewerSave() {
    const std::string id = RVPlayer::playerID().value_or("");
    auto req = send("/sync/current_version/", {_gameID, id, _salt},
                    KWUtils::CalculateMD5Hash(_gameID + "/" + id + "/" + _salt + playerSaltText() + _ss));
    if (!req) return;
    _running = true;
    KWWebWait::WhenDone(req, [this](platform::WebRequest& r) {
        platform::Json rec;
        const bool read = KWWebWait::ReadObject(r, rec);
        const auto success = read ? rec.getString("success") : platform::JsonField<std::string>{};
        if (read && success.valueOr("") == "Found") {
            const auto idField = rec.getInt("id");
            const auto h = textField(rec, "h");
            const int held = saveVersion();
            // A missing id field reads as version 0; one of the wrong type rejects the answer.
            if (idField.status != platform::JsonStatus::WrongType && h) {
                const int64_t version = idField.valueOr(0);
                // The expected hash contains the salt that was sent, so an answer to a request
                // with another salt does not match.
                const std::string expect =
                    KWUtils::CalculateMD5Hash(RVPlayer::playerID().value_or("") + _salt +
                                              std::to_string(version) + playerSaltText() + _ss);
                if (*h == expect && version >= INT32_MIN && version <= INT32_MAX) {
                    // Any difference counts, not just a higher number: with 5 held and 3 at the
                    // service, the copy is pulled.
                    if (version != held) {
                        // The pull takes the busy flag over and clears it.
                        getCurrentSave();
                        return;
                    }
                    endTakeOver();  // nothing newer to load
                }
            }
        } else if (read && success.ok() && !rec.has("error")) {
            endTakeOver();  // the service holds no copy for this identity
        }
        // Unreadable answers, errors and failed hashes end here too. A pending take-over marker
        // then stays, and pushes wait for a later check.
        _running = false;
    });
}

void KWSync::getCurrentSave() {
    // A fresh salt, drawn before the signature is built, since the address, the signature and the
    // expected answer must all use the same one.
    regenSalt();
    const std::string id = RVPlayer::playerID().value_or("");
    auto req = send("/sync/pull/", {_gameID, id, _salt},
                    KWUtils::CalculateMD5Hash(_gameID + "/" + id + "/" + _salt + playerSaltText() + _ss));
    if (!req) {
        // checkForNewerSave left the flag set for this method, so it has to be cleared here when
        // no callback will come.
        _running = false;
        return;
    }
    KWWebWait::WhenDone(req, [this](platform::WebRequest& r) {
        // Cleared first, so the early returns below cannot leave the client busy.
        _running = false;
        platform::Json rec;
        if (!KWWebWait::ReadObject(r, rec) || rec.getString("success").valueOr("") != "Found") return;
        const auto idField = rec.getInt("id");
        const auto h = textField(rec, "h");
        const auto data = rec.getString("data");
        // Absent id and data read as 0 and empty text and still go through the hash; a wrong type
        // or a missing h ends the pull.
        if (idField.status == platform::JsonStatus::WrongType ||
            data.status == platform::JsonStatus::WrongType || !h)
            return;
        const int64_t version = idField.valueOr(0);
        if (version < INT32_MIN || version > INT32_MAX) return;
        const std::string expect =
            KWUtils::CalculateMD5Hash(RVPlayer::playerID().value_or("") + _salt + std::to_string(version) +
                                      data.valueOr("") + playerSaltText() + _ss);
        // With no listener nothing could load the copy. The version stays unrecorded, so a later
        // check finds the difference again and pulls once more.
        if (*h != expect || SignalNewSave.empty()) return;
        const std::optional<std::string> block = decodeSave(data.valueOr(""));
        // Without a saveOpens test each decoded block is passed on. When decoding gave nothing,
        // the undecoded data is kept instead, so the refused copy is not lost.
        if (saveOpens && !saveOpens(*block)) {
            refuseSave(block->empty() ? data.valueOr("") : *block, int(version));
            // refuseSave has set the held marker by now, so ending the take-over does not by
            // itself let pushes through.
            endTakeOver();
            return;
        }
        // The service holds a copy that opens: whatever was held over a refused one is over.
        if (auto* prefs = platform::services().prefs; prefs && prefs->hasKey(heldKey()))
            prefs->deleteKey(heldKey());
        SignalNewSave.raise(block, int(version));
        // The handler records the version of a copy it has dealt with; only then may pushes go on.
        if (saveVersion() == int(version)) endTakeOver();
    });
}

// ---- push and decoding

void KWSync::pushToServer() {
    if (!_syncEnabled || !configured()) return;
    startInstanceIfNeeded();
    // The local game must not overwrite the copy the player asked to load before it has been pulled.
    if (takeOverPending() || pushHeld()) return;
    const auto& id = RVPlayer::playerID();
    if (!id || id->empty()) return;
    auto* plugin = platform::services().nativeSync;
    if (!plugin) return;
    platform::NativeSync::PushRequest req;
    req.playerId = *id;
    req.playerSalt = playerSaltText();
    req.host = _host;
    req.serviceSalt = _ss;
    req.gameId = _gameID;
    // The request names the preference and carries no save text.
    req.prefKey = _prefName;
    req.meta = "";
    plugin->push(req);
}

std::string KWSync::decodeSave(const std::string& data) {
    auto* plugin = platform::services().nativeSync;
    return plugin ? plugin->decompress(data) : std::string();
}

// ---- taking over an identity

std::string KWSync::takeOverKey() { return "KWSync_" + _prefName + "_takeover"; }

// Only the presence of the key counts, not its value. Kept in the preferences, the marker outlasts
// a restart, so an interrupted take-over still blocks pushes.
bool KWSync::takeOverPending() {
    auto* prefs = platform::services().prefs;
    return prefs && prefs->hasKey(takeOverKey());
}

void KWSync::endTakeOver() {
    auto* prefs = platform::services().prefs;
    if (!prefs || !prefs->hasKey(takeOverKey())) return;
    // Removed before the save below, because pushToServer refuses as long as the key exists.
    prefs->deleteKey(takeOverKey());
    prefs->flush();
    // What the game now holds (the loaded copy, or the local game when there was none) is the identity's
    // save.
    savePlayer();
}

// ---- a cloud save that does not open

std::string KWSync::heldKey() { return "KWSync_" + _prefName + "_held"; }
std::string KWSync::refusedCopyKey() { return "KWSync_" + _prefName + "_unreadable"; }

// The held key has three states: absent means no hold, the name of a kept copy means the question
// is still open, and an empty value means the answer was not to replace. Pushes are blocked in the
// last two.
bool KWSync::pushHeld() {
    auto* prefs = platform::services().prefs;
    return prefs && prefs->hasKey(heldKey());
}

void KWSync::refuseSave(const std::string& copy, int version) {
    auto* prefs = platform::services().prefs;
    if (!prefs) return;
    // Kept as it came, never over an earlier copy.
    std::string key = refusedCopyKey();
    // With the plain name and the one ending in 1 taken, the loop stops at the one ending in 2.
    for (int n = 1; prefs->hasKey(key); ++n) key = refusedCopyKey() + std::to_string(n);
    prefs->setString(key, copy);
    prefs->setString(heldKey(), key);
    // Recording the refused version makes the next check find it equal and not pull the same copy
    // again; a copy with another version is still fetched.
    setSaveVersion(version);
    prefs->flush();
    std::fprintf(stderr, "railvane: the cloud save (version %d) does not open; it is kept as \"%s\"\n",
                 version, key.c_str());
    // A newly refused copy is a new question, even if one was asked earlier in the run.
    _askedAboutRefusal = false;
    askAboutRefusedSave();
}

void KWSync::askAboutRefusedSave() {
    auto* prefs = platform::services().prefs;
    if (!instance || instance->_askedAboutRefusal || !prefs || !prefs->hasKey(heldKey()) ||
        SignalSaveRefused.empty())
        return;
    const std::string key = prefs->getString(heldKey());
    if (key.empty()) return;
    // Set before raising, so a listener that comes back here through getSaveIfNeeded is not asked
    // twice.
    instance->_askedAboutRefusal = true;
    SignalSaveRefused.raise(key);
}

void KWSync::answerRefusedSave(bool replace) {
    auto* prefs = platform::services().prefs;
    if (!prefs || !prefs->hasKey(heldKey())) return;
    // Replacing drops the hold, so the local game can be pushed. Otherwise the key stays with an
    // empty value: pushes remain blocked and the question is not put again until another copy is
    // refused.
    if (replace)
        prefs->deleteKey(heldKey());
    else
        prefs->setString(heldKey(), "");
    prefs->flush();
    if (replace) savePlayer();
}

// ---- version preference

std::string KWSync::versionKey() { return "KWSync_" + _prefName + "_version"; }

int KWSync::saveVersion() {
    auto* prefs = platform::services().prefs;
    return prefs ? int(prefs->getInt(versionKey(), 0)) : 0;
}

void KWSync::setSaveVersion(int version) {
    if (auto* prefs = platform::services().prefs) prefs->setInt(versionKey(), version);
}

// ---- e-mail registration

void KWSync::registerEmail(const std::string& email, const RegisterCallback& callback) {
    startInstanceIfNeeded();
    instance->_answerUnknown = false;
    const auto& id = RVPlayer::playerID();
    // Each refused condition answers the new callback at once, before anything is stored, so a
    // running request keeps its own callback.
    if (!id || id->empty() || instance->_running || RVPlayer::playerRegistered || !platform::services().web ||
        !configured()) {
        if (callback) callback(false, false);
        return;
    }
    instance->_SignalRegister = callback;
    instance->sendRegisterEmail(email);
}

void KWSync::finishRegister(bool ok, bool newDevice) {
    auto cb = std::move(_SignalRegister);
    _SignalRegister = nullptr;
    if (cb) cb(ok, newDevice);
}

void KWSync::sendRegisterEmail(const std::string& email) {
    _running = true;
    const std::string id = RVPlayer::playerID().value_or("");
    // The e-mail address travels in the request body, yet the signature covers it, placed right
    // after _salt without a slash.
    const std::string sig =
        KWUtils::CalculateMD5Hash(_gameID + "/" + id + "/" + _salt + email + playerSaltText() + _ss);
    const std::string url =
        platform::escapeUri(_host + "/register_email/" + joinPath({_gameID, id, _salt}) + "/" + sig);
    auto req = platform::services().web->post(url, {{"email", email}, {"promote", "1"}}, RegistrationBudget);
    awaitRegistration(
        req, [this] { finishRegister(false, false); },
        [this](platform::WebRequest& r) {
            platform::Json rec;
            if (!KWWebWait::ReadObject(r, rec)) {
                finishRegister(false, false);
            } else if (auto success = textField(rec, "success")) {
                // Any success text gives ok; the second value is true just for "NewDevice".
                // playerRegistered is not touched here.
                finishRegister(true, *success == "NewDevice");
            } else {
                finishRegister(false, false);
            }
            // Cleared after the callback has run, so a registration or save check started inside
            // it still finds the client busy while the salt is about to change.
            _running = false;
            regenSalt();
        });
}

void KWSync::awaitRegistration(const platform::WebRequestPtr& req, std::function<void()> outOfTime,
                               std::function<void(platform::WebRequest&)> onAnswer) {
    // If the budget were 30 and the start 100, a poll at 129 would wait on and one at 130 would
    // give up.
    const double deadline = KWWebWait::Now() + RegistrationBudget;
    KWWebWait::Start(req, [this, deadline, req, outOfTime = std::move(outOfTime),
                           onAnswer = std::move(onAnswer)](platform::WebRequest& r) {
        // Returning false keeps the wait going, true ends it. A finished request that did not time
        // out goes to onAnswer, even if the deadline has passed by then.
        if (!r.isDone() || r.timedOut) {
            // Counted in real time: a long frame or a trip to the background spends it as it should.
            if (!r.isDone() && KWWebWait::Now() < deadline) return false;
            if (auto* web = platform::services().web) web->cancel(req);
            _running = false;
            // No answer came, which leaves open whether the service carried out the request.
            _answerUnknown = true;
            outOfTime();
            return true;
        }
        onAnswer(r);
        return true;
    });
}

// ---- activation code

void KWSync::registerCode(const std::string& code, const CodeCallback& callback) {
    startInstanceIfNeeded();
    instance->_answerUnknown = false;
    const auto& id = RVPlayer::playerID();
    if (!id || id->empty() || instance->_running || RVPlayer::playerRegistered || !platform::services().web ||
        !configured()) {
        if (callback) callback(false, std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    instance->_SignalCode = callback;
    instance->sendRegisterCode(code);
}

void KWSync::finishCode(bool ok, const std::optional<std::string>& id, const std::optional<std::string>& salt,
                        const std::optional<std::string>& email) {
    auto cb = std::move(_SignalCode);
    _SignalCode = nullptr;
    if (cb) cb(ok, id, salt, email);
}

void KWSync::sendRegisterCode(const std::string& code) {
    _running = true;
    const std::string id = RVPlayer::playerID().value_or("");
    // The one unsigned request of the service.
    const std::string url = platform::escapeUri(_host + "/verify_device/" + joinPath({_gameID, id, code}));
    auto req = platform::services().web->get(url, RegistrationBudget);
    awaitRegistration(
        req, [this] { finishCode(false, std::nullopt, std::nullopt, std::nullopt); },
        [this](platform::WebRequest& r) {
            platform::Json rec;
            // From here on an empty success means failure, whether the reply was unreadable,
            // lacked the field or is rejected below.
            auto success = KWWebWait::ReadObject(r, rec) ? textField(rec, "success") : std::nullopt;
            // Another account's identity is only taken when it could be kept in the save.
            if (success && *success == "NewDevice") {
                const auto otherId = textField(rec, "player_id"), otherSalt = textField(rec, "player_ss");
                if (!otherId || !otherSalt ||
                    !KWWebWait::Keepable(*otherId, "sync: the account's player id (player_id)") ||
                    !KWWebWait::Keepable(*otherSalt, "sync: the account's player salt (player_ss)"))
                    success.reset();
            }
            if (!success) {
                finishCode(false, std::nullopt, std::nullopt, std::nullopt);
            } else {
                auto email = textField(rec, "player_email");
                if (email &&
                    !KWWebWait::Keepable(*email, "sync: the registered e-mail address (player_email)"))
                    email.reset();
                const auto otherID = textField(rec, "player_id");
                // A code of another account changes nothing here: the caller asks whether to switch to that
                // identity, and a "Cancel" leaves the device as it was.
                const bool otherAccount = *success == "NewDevice" && otherID != RVPlayer::playerID();
                if (!otherAccount) {
                    // Reached for any success text but "NewDevice", and for "NewDevice" when the
                    // reply names the id this device already has.
                    RVPlayer::playerRegistered = true;
                    RVPlayer::setPlayerEmail(email);
                    savePlayer();
                }
                if (*success == "NewDevice")
                    finishCode(true, otherID, textField(rec, "player_ss"), email);
                else
                    finishCode(true, RVPlayer::playerID(), std::nullopt, std::nullopt);
            }
            _running = false;
            regenSalt();
        });
}

// ---- player details

void KWSync::getUpdatePlayerDetails(const DetailsCallback& callback) {
    startInstanceIfNeeded();
    const auto& id = RVPlayer::playerID();
    if (!id || id->empty() || instance->_running || !platform::services().web || !configured()) {
        if (callback) callback(false);
        return;
    }
    instance->_signalUpdatePlayerDetails = callback;
    instance->_getUpdatePlayerDetails();
}

void KWSync::finishDetails(bool ok) {
    auto cb = std::move(_signalUpdatePlayerDetails);
    _signalUpdatePlayerDetails = nullptr;
    if (cb) cb(ok);
}

void KWSync::_getUpdatePlayerDetails() {
    _running = true;
    const std::string id = RVPlayer::playerID().value_or("");
    auto req = send("/player_details/", {_gameID, id, _salt},
                    KWUtils::CalculateMD5Hash(_gameID + "/" + id + "/" + _salt + playerSaltText() + _ss));
    KWWebWait::WhenDone(req, [this](platform::WebRequest& r) {
        platform::Json rec;
        bool ok = false;
        if (KWWebWait::ReadObject(r, rec) && textField(rec, "success")) {
            const auto player = rec.getObject("player");
            ok = player.ok() && updatePlayerDetails(player.value, _salt);
        }
        _running = false;
        finishDetails(ok);
        regenSalt();
    });
}

// Checks the whole record before changing anything. Missing fields enter the hash as empty text;
// blacklisted is used here for nothing but the hash.
bool KWSync::updatePlayerDetails(const platform::Json& player, const std::string& salt) {
    const std::string id = detailItem(player, "player_id");
    const std::string registered = detailItem(player, "registered");
    const std::string email = detailItem(player, "email");
    const std::string blacklisted = detailItem(player, "blacklisted");
    const std::string version = detailItem(player, "saveVersion");
    const std::string h = detailItem(player, "h");
    if (KWUtils::CalculateMD5Hash(id + registered + email + blacklisted + version + salt + playerSaltText() +
                                  _ss) != h)
        return false;
    if (registered == "1")
        RVPlayer::playerRegistered = true;
    else if (registered == "0")
        RVPlayer::playerRegistered = false;
    if (!email.empty() && KWWebWait::Keepable(email, "sync: the registered e-mail address (email)"))
        RVPlayer::setPlayerEmail(email);
    savePlayer();
    // A registered player's version is not recorded here: it would make checkForNewerSave find no
    // difference and skip pulling a copy this device has not loaded.
    if (RVPlayer::playerRegistered) return true;
    const auto v = parseInt32(version);
    if (!v) return false;
    setSaveVersion(*v);
    return true;
}

// ---- switching identity

void KWSync::switchRegisteredPlayer(const std::optional<std::string>& id,
                                    const std::optional<std::string>& salt,
                                    const std::optional<std::string>& email, bool registered,
                                    bool pullFromServer) {
    startInstanceIfNeeded();
    // Values the save text cannot hold are refused whole, so a half-switched identity never exists.
    const auto oldId = RVPlayer::playerID(), oldSalt = RVPlayer::playerSalt();
    // Nothing has changed yet if the id is refused; each later refusal puts back what was set
    // before it.
    if (!RVPlayer::setPlayerID(id)) return;
    if (!RVPlayer::setPlayerSalt(salt)) {
        RVPlayer::setPlayerID(oldId);
        return;
    }
    if (!RVPlayer::setPlayerEmail(email)) {
        RVPlayer::setPlayerID(oldId);
        RVPlayer::setPlayerSalt(oldSalt);
        return;
    }
    RVPlayer::playerRegistered = registered;
    auto* prefs = platform::services().prefs;
    // Pull first: until the identity's cloud copy has been looked at, the local game is stored here
    // but not pushed under the identity, where it could overwrite that copy.
    if (registered && pullFromServer && prefs) {
        // Written out before savePlayer, so the marker is in place if that save leads to a push.
        prefs->setInt(takeOverKey(), 1);
        prefs->flush();
    }
    savePlayer();
    if (registered && prefs) {
        // Version numbers belong to one identity. If the old one was at 7 and the new one's copy
        // is 7 too, a kept number would make the check skip the pull.
        prefs->deleteKey(versionKey());
        // A refused copy was the old identity's; the kept copy stays where it is.
        prefs->deleteKey(heldKey());
    }
    // If the client is busy the check does not start now; the marker stays and a later
    // getSaveIfNeeded makes it.
    if (pullFromServer) getSaveIfNeeded();
}
