#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCrates.h"
#include "core/model/RVParts.h"
#include "core/model/RVYard.h"
#include "game/RVGame.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/TestServices.h"
#include "services/KWAdManager.h"
#include "services/KWShareManager.h"
#include "services/KWSocial.h"
#include "services/KWSync.h"
#include "services/KWSyncItems.h"
#include "services/RVGiftClient.h"
#include "services/RVSyncItems.h"
#include "services/URLScheme.h"
#include "support/GameState.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVTutorial.h"

// A small loaded game on fake services and a headless frame loop, with the service clients forgotten
// and their settings pointed at the scripted web.
class ServicesWorld : public ::testing::Test {
protected:
    static constexpr const char* Host = "https://sync.example.test";
    static constexpr const char* GiftHost = "https://gifts.example.test/";
    // 64 printable characters, as the real salts are.
    static inline const std::string ServiceSalt =
        "S3rv1ce-salt.for+tests~only/0123456789abcdefghijklmnopqrstuvwxy";
    static inline const std::string GiftSalt =
        "G1ft-salt.for+tests~only/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabc";

    platform::testing::TestServices services{std::filesystem::path(RV_TEST_DIR) / "fixtures" / "world"};
    platform::testing::HeadlessHost host{services.clock, 320, 200};
    platform::testing::IdleApp app;
    std::unique_ptr<RVGame> game;

    ServicesWorld() {
        // Dialogs queued by earlier tests (with no scene to show them) go with their queue.
        std::make_shared<RVDialogQueue>().reset();
        KWSync::Reset();
        KWSyncItems::Reset();
        RVSyncItems::Reset();
        KWAdManager::Reset();
        KWSocial::Reset();
        URLScheme::Reset();
        KWShareManager::Reset();
        // The signals are static too, and a listener left connected could call into a fixture that
        // no longer exists.
        KWSync::SignalNewSave.clear();
        KWSyncItems::SignalSyncItemsRecieved.clear();
        RVGiftClient::SignalGiftSent.clear();
        KWSync::_host = Host;
        KWSync::_ss = ServiceSalt;
        RVGiftClient::_giftHost = GiftHost;
        RVGiftClient::_ss = GiftSalt;
        resetGameState();
        // Past step 15, so that every grant and identity change is stored and pushed.
        for (int s = 1; s <= 15; ++s) RVTutorial::Complete(RVTutorialStep(s));
        host.start(app);
        game = std::make_unique<RVGame>();
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // load is recorded and the test body still runs.
        EXPECT_TRUE(game->LoadModel(playerBlock()));
    }

    ~ServicesWorld() override {
        KWSync::SignalNewSave.clear();
        KWSyncItems::SignalSyncItemsRecieved.clear();
        RVGiftClient::SignalGiftSent.clear();
        KWSync::Reset();
        KWSyncItems::Reset();
        RVSyncItems::Reset();
        KWAdManager::Reset();
        std::make_shared<RVDialogQueue>().reset();
    }

    // Each value stands between two copies of its tag, so the default xp gives "[x]2500[x]". The
    // counts agree with the single c0 and t0 entries nested beside them.
    static std::string playerBlock(int64_t xp = 2500) {
        return "[x]" + std::to_string(xp) +
               "[x][l]1[l][curTrain]1[curTrain][c]100[c][b]50[b]"
               "[cities][c0][id]1[id][mlo]5[mlo][c0][ccount]1[ccount][cities]"
               "[tracks][t0][id]10[id][oid]1[oid][t0][trackcount]1[trackcount][tracks]";
    }

    // playerBlock with one train standing in city 1: a block the game opens as its running game.
    static std::string gameBlock(int64_t xp = 2500) {
        return playerBlock(xp) +
               "[trains][tcount]1[tcount][t0][id]1[id][eId]1[eId][eL]E[eL][nT]0[nT][l]1700000000[l][f]0[f]"
               "[jcount]0[jcount][trip][sTime]1700000000[sTime][com]1[com][off]1[off][lCount]1[lCount]"
               "[l0][tID]10[tID][sID]1[sID][c]1[c][o]1[o][l0][trip][t0][trains]";
    }

    static std::string md5(const std::string& s) { return KWUtils::CalculateMD5Hash(s); }

    // A gift as the gift service lists it, signed; with good false, the digest is one digit off.
    static std::string signedGift(const std::string& fromId, const std::string& from, const std::string& type,
                                  const std::string& str, const std::string& q, bool good = true) {
        std::string h = md5(fromId + from + type + str + q + GiftSalt);
        if (!good) h[1] = h[1] == '0' ? '1' : '0';
        return R"({"from_id":")" + fromId + R"(","from":")" + from + R"(","type":")" + type +
               R"(","gift_string":")" + str + R"(","quantity":")" + q + R"(","hash":")" + h + "\"}";
    }
    // A poll's answer: these gifts.
    static std::string giftList(const std::vector<std::string>& gifts) {
        std::string s;
        for (const auto& g : gifts) s += (s.empty() ? "" : ",") + g;
        return R"({"gifts":[)" + s + "]}";
    }
    // An item of the exchange for player p42 (salt ps9), signed for the salt of the fetch; with good
    // false, the digest is one letter off.
    static std::string signedItem(const std::string& id, const std::string& str, const std::string& salt,
                                  bool good = true) {
        std::string h = md5(id + "p42" + "1" + "Gift" + str + salt + "ps9" + ServiceSalt);
        if (!good) h[0] = h[0] == 'a' ? 'b' : 'a';
        return R"({"gift_id":")" + id +
               R"(","gift_to":"p42","gift_from":"1","gift_type":"Gift","gift_str":")" + str + R"(","h":")" +
               h + "\"}";
    }

    void giveIdentity(const std::string& id = "p42", const std::string& salt = "ps9",
                      bool registered = true) {
        RVPlayer::setPlayerID(id);
        RVPlayer::setPlayerSalt(salt);
        RVPlayer::playerRegistered = registered;
    }

    // Every message the dialog queue holds, shown one first.
    static std::vector<std::string> dialogs() {
        std::vector<std::string> out;
        // With no dialog on show the pointer is null, and the list then holds just the waiting
        // ones.
        if (RVDialog* d = RVDialogQueue::currentDialog()) out.push_back(d->_msg);
        for (const auto& d : RVDialogQueue::waitingDialogs()) out.push_back(d->_msg);
        return out;
    }

    // Requests stay in the list in the order they were sent, also after the reply rules are
    // cleared, so an index keeps its meaning for the whole test.
    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (const auto& r : services.web.requests()) out.push_back(r->url);
        return out;
    }

    // The path values of a request after the given prefix, split at "/".
    static std::vector<std::string> segments(const std::string& url, const std::string& prefix) {
        std::vector<std::string> out;
        // An address with another prefix gives an empty list, which fails the caller's size check
        // instead of comparing pieces of the wrong request.
        if (url.rfind(prefix, 0) != 0) return out;
        std::string rest = url.substr(prefix.size()), cur;
        for (char c : rest) {
            if (c == '/') {
                out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        // The last value has no slash after it, so it is added here: "a/b" gives two values, and
        // "a/" gives "a" and an empty one.
        out.push_back(cur);
        return out;
    }

    // Replies reach the client as frames pass. Two are enough for one exchange, while a version
    // check followed by a pull needs more.
    void frames(int n = 2) { host.step(n); }

    // Reads the stored save back, as the next start does.
    void restartFromStore() {
        resetGameState();
        for (int s = 1; s <= 15; ++s) RVTutorial::Complete(RVTutorialStep(s));
        ASSERT_TRUE(game->LoadModel(services.prefs.getString(RVPlayer::SaveKey)));
    }
};
