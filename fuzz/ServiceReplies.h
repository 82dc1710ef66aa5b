#pragma once
// The service reply targets: a loaded game with a sync identity on the scripted web. The first input
// byte picks the request, the rest is the reply body. Every "SIGN" string in the body is replaced by
// the signature the client expects for the record that holds it (signed with the test salts), so the
// fuzzer gets past the signature checks to the handling behind them.
#include <nlohmann/json.hpp>

#include "FuzzWorld.h"
#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "services/KWSync.h"
#include "services/KWSyncItems.h"
#include "services/RVGiftClient.h"
#include "services/RVSyncItems.h"
#include "services/URLScheme.h"
#include "ui/RVTutorial.h"

namespace fuzz {

inline const std::string SyncHost = "https://sync.example.test";
inline const std::string GiftHost = "https://gifts.example.test/";
inline const std::string ServiceSalt = "S3rv1ce-salt.for+tests~only/0123456789abcdefghijklmnopqrstuvwxy";
inline const std::string GiftSalt = "G1ft-salt.for+tests~only/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabc";
inline const std::string PlayerID = "p42", PlayerSalt = "ps9", RequestSalt = "12345", GiftID = "g77";

struct ServiceWorld : ModelWorld {
    std::string newGame = services.resources.text("Text/defblock").value_or("");

    // A new game with the identity, every client forgotten and pointed at the scripted web.
    void reset(bool registered) {
        services.web.clearRules();
        services.prefs.clear();
        KWSync::Reset();
        KWSyncItems::Reset();
        RVSyncItems::Reset();
        URLScheme::Reset();
        KWSync::SignalNewSave.clear();
        KWSyncItems::SignalSyncItemsRecieved.clear();
        RVGiftClient::SignalGiftSent.clear();
        KWSync::_host = SyncHost;
        KWSync::_ss = ServiceSalt;
        RVGiftClient::_giftHost = GiftHost;
        RVGiftClient::_ss = GiftSalt;
        RVGame& g = fresh();
        for (int s = 1; s <= 15; ++s) RVTutorial::Complete(RVTutorialStep(s));
        if (!g.LoadModel(newGame)) fail("the new-game block does not read");
        RVPlayer::setPlayerID(PlayerID);
        RVPlayer::setPlayerSalt(PlayerSalt);
        RVPlayer::setGiftID(GiftID);
        RVPlayer::playerRegistered = registered;
        KWSync::SignalNewSave.connect([this](const std::optional<std::string>& block, int version) {
            if (game) game->HandleCloudChange(block, version);
        });
    }

    // Answers the one pending request whose address holds the path, then lets the frames handle it.
    bool answer(const std::string& path, const std::string& body) {
        for (const auto& r : services.web.pending())
            if (r->url.find(path) != std::string::npos) {
                services.web.complete(r, 200, body);
                host.step(3);
                return true;
            }
        return false;
    }
};

inline std::string md5(const std::string& s) { return KWUtils::CalculateMD5Hash(s); }

inline std::string str(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return "";
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// The body with its "SIGN" strings, in order, replaced by the signatures the signer gives for the
// parsed body (one per record in document order); unchanged when it does not parse.
template <typename Signer>
std::string signBody(const std::string& body, Signer signer) {
    const auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) return body;
    const std::vector<std::string> sigs = signer(doc);
    std::string out = body;
    size_t from = 0;
    for (const auto& sig : sigs) {
        const size_t at = out.find("\"SIGN\"", from);
        if (at == std::string::npos) break;
        out.replace(at + 1, 4, sig);
        from = at + sig.size() + 2;
    }
    return out;
}

}  // namespace fuzz
