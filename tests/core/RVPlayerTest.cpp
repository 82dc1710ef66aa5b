#include <algorithm>
#include <climits>

#include "CoreWorld.h"
#include "core/StringExtension.h"
#include "menus/RVLostFound.h"
#include "services/KWSync.h"
#include "ui/RVList.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"

using Player = CoreWorld;
using SE = StringExtension;

namespace {
// The top-level keys of a save block, in the order they stand.
std::vector<std::string> topLevelKeys(const std::string& block) {
    std::vector<std::string> keys;
    size_t p = 0;
    while (p < block.size()) {
        EXPECT_EQ(block[p], '[');
        const size_t close = block.find(']', p);
        const std::string marker = block.substr(p, close - p + 1);
        const size_t end = block.find(marker, close + 1);
        if (end == std::string::npos) break;
        keys.push_back(marker.substr(1, marker.size() - 2));
        p = end + marker.size();
    }
    return keys;
}
}  // namespace

TEST_F(Player, LevelCurve) {
    const std::pair<int, int64_t> cases[] = {{1, 2500},   {2, 3900},   {3, 6500},         {4, 11900},
                                             {5, 22100},  {6, 39900},  {10, 261500},      {96, 2123463900},
                                             {97, 2213330500}};  // past the 32-bit range, kept in 64 bits
    for (const auto& [lvl, xp] : cases) EXPECT_EQ(RVPlayer::xpToLevel(lvl), xp) << lvl;
    EXPECT_EQ(RVPlayer::xpToLevel(INT32_MAX), INT64_MAX);
    EXPECT_LT(RVPlayer::xpToLevel(1000), RVPlayer::xpToLevel(1001));
}

TEST_F(Player, WritesTheTopLevelInItsFixedOrder) {
    load(playerBlock());
    RVPlayer::setGiftID("G1");
    RVPlayer::setPlayerID("id");
    RVPlayer::setPlayerSalt("salt");
    RVPlayer::setPlayerEmail("a@b.c");
    RVPlayer::playerRegistered = true;
    RVPlayer::isVip = true;
    const std::vector<std::string> expected = {
        "x",     "l",      "curTrain", "c",     "b",     "gift",   "pID",   "pS",   "pE",   "pR",   "pV",
        "cities", "tracks", "parts",   "crates", "yard",  "event",  "stats", "tut",  "bonus", "tips", "PFri",
        "PLFP",  "PLFB",   "licenses", "awards", "trains", "nPCT",  "cPC",   "cPRI", "nFBT", "jBE"};
    EXPECT_EQ(topLevelKeys(RVPlayer::ToBlockStr()), expected);

    // A new player with no gift id and no identity writes none of the optional keys.
    RVPlayer::setPlayerID(std::nullopt);
    RVPlayer::setPlayerSalt("");
    RVPlayer::setPlayerEmail(std::nullopt);
    RVPlayer::playerRegistered = false;
    RVPlayer::isVip = false;
    game.playerData->_giftID.reset();
    auto keys = topLevelKeys(RVPlayer::ToBlockStr());
    for (const char* k : {"gift", "pID", "pS", "pE", "pR", "pV"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 0) << k;
    EXPECT_EQ(keys.size(), expected.size() - 6);
}

TEST_F(Player, FullStateReadsBackTheSame) {
    load(playerBlock());
    auto* p = game.playerData.get();
    p->_coins = 12345;
    p->_bux = 67;
    p->_level = 2;  // from level 3 on reading completes the whole tutorial
    p->_xp = 5000;
    p->viewingTrain = 2;
    p->_giftID = "";
    p->_licenses.set("Asia");
    p->_licenses.set("Africa");
    RVCities::cityWithID(2)->unlockCity();
    RVTracks::trackWithID(11)->unlockTrack();
    addTrain(1, 1, 1, 2, "EEF");
    addTrain(2, 2, 2, 1);
    RVParts::addParts(3, 4);
    RVYard::addItem(1, RVYardType::fuel, 2);
    RVCrates::addCrate(1, 2);
    RVPlayer::friends = {RVFriend("Ann", "B7K"), RVFriend("Bob", "XYZ")};
    RVPlayer::lfParts = {3, 1};
    RVPlayer::lfBux = 150;
    RVPlayer::nextProgCycleTime = 638400000000000000;
    RVPlayer::curProgCycle = 3;
    RVPlayer::curProgRewIndex = 2;
    RVPlayer::nextFreeBuxTime = -5;
    RVPlayer::jobBoostEnd = 9000000000;
    RVPlayer::setPlayerID("P-1");
    RVPlayer::playerRegistered = true;
    RVPlayer::isVip = true;
    RVTutorial::Complete(RVTutorialStep::Step15);
    const std::string block = RVPlayer::ToBlockStr();

    EXPECT_EQ(*SE::GetBlock(block, "licenses"),
              "[licenseCount]3[licenseCount][lic0]Europe[lic0][lic1]Asia[lic1][lic2]Africa[lic2]");
    EXPECT_EQ(*SE::GetBlock(block, "gift"), "");
    EXPECT_EQ(*SE::GetBlock(block, "PLFP"), "3,1");
    EXPECT_EQ(*SE::GetBlock(block, "PFri"), "[c]B7K[c][n]Ann[n],[c]XYZ[c][n]Bob[n]");

    // A second game reads it: the class-level state is cleared first to show it comes from the block.
    RVPlayer::friends.clear();
    RVPlayer::lfParts.clear();
    RVPlayer::lfBux = 0;
    RVParts::Adopt({});
    RVGame second;
    ASSERT_TRUE(second.LoadModel(block));
    EXPECT_EQ(RVPlayer::ToBlockStr(), block);
    const auto* q = second.playerData.get();
    EXPECT_EQ(q->_coins, 12345);
    EXPECT_EQ(q->_giftID, std::optional<std::string>(""));
    ASSERT_EQ(q->_trains.size(), 2u);
    EXPECT_EQ(q->_trains[0]->engineInfo.loadout, "EEF");
    EXPECT_EQ(RVPlayer::TrainInfoWithId(2), q->_trains[1]);
    EXPECT_EQ(RVPlayer::trainInfo(7), nullptr);
    EXPECT_TRUE(RVPlayer::licences().has("Africa"));
    EXPECT_EQ(RVPlayer::friends.size(), 2u);
}

TEST_F(Player, LicencesAlwaysHoldEuropeOnce) {
    load(playerBlock("[licenses][licenseCount]2[licenseCount][lic0]Asia[lic0][lic1]Asia[lic1][licenses]"));
    const auto& entries = RVPlayer::licences().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "Europe");
    EXPECT_EQ(entries[1].first, "Asia");
    load(playerBlock("[licenses][licenses]"));
    EXPECT_EQ(RVPlayer::licences().count(), 1u);
}

TEST_F(Player, ReloadSemanticsOfClassLevelFields) {
    RVPlayer::setPlayerID("keep");
    RVPlayer::setPlayerSalt("s");
    RVPlayer::playerRegistered = true;
    RVPlayer::isVip = true;
    RVPlayer::lfBux = 40;
    RVPlayer::jobBoostEnd = 77;
    RVPlayer::friends = {RVFriend("Ann", "B7K")};
    RVPlayer::lfParts = {1};
    load(playerBlock());
    // Absent keys keep the identity, registration, pot bux and timers; friends and parts are refilled; VIP follows pV.
    EXPECT_EQ(RVPlayer::playerID(), std::optional<std::string>("keep"));
    EXPECT_EQ(RVPlayer::playerSalt(), std::optional<std::string>("s"));
    EXPECT_TRUE(RVPlayer::playerRegistered);
    EXPECT_FALSE(RVPlayer::isVip);
    EXPECT_EQ(RVPlayer::lfBux, 40);
    EXPECT_EQ(RVPlayer::jobBoostEnd, 77);
    EXPECT_TRUE(RVPlayer::friends.empty());
    EXPECT_TRUE(RVPlayer::lfParts.empty());

    load(playerBlock("[pID]new[pID][pV]1[pV][PLFB]9[PLFB][jBE]-3[jBE][PLFP]4,,3,[PLFP][PFri][c][c][n]x[n],[c]K9[c][PFri]"));
    EXPECT_EQ(RVPlayer::playerID(), std::optional<std::string>("new"));
    EXPECT_TRUE(RVPlayer::isVip);
    EXPECT_EQ(RVPlayer::lfBux, 9);
    EXPECT_EQ(RVPlayer::jobBoostEnd, -3);
    EXPECT_EQ(RVPlayer::lfParts, (std::vector<int32_t>{4, 3}));
    ASSERT_EQ(RVPlayer::friends.size(), 1u);
    EXPECT_EQ(RVPlayer::friends[0].name, "K9");
}

TEST_F(Player, ReadingStoresValuesWithoutSideEffects) {
    auto& h = hud();
    h.coinsText = "stale";
    // xp below the first threshold is raised to it; the saved level stays even though 2500 xp is level 1.
    load(playerBlock("", 1000, 4));
    EXPECT_EQ(RVPlayer::xp(), 2500);
    EXPECT_EQ(RVPlayer::level(), 4);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(h.coinsText, "stale");
    EXPECT_EQ(RVCrates::specialCrateCount(), 0);
    // Level 3 or more marks every tutorial step complete, whatever "tut" says.
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step42));
    load(playerBlock("[tut]1,2[tut]", 2500, 2));
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step2));
    EXPECT_FALSE(RVTutorial::ItemComplete(RVTutorialStep::Step3));
}

TEST_F(Player, ABlockThatFailsChangesNothing) {
    load(playerBlock("[PLFB]5[PLFB]"));
    RVParts::addParts(1, 2);
    RVPlayer::friends = {RVFriend("Ann", "B7K")};
    RVPlayer::setPlayerID("mine");
    const std::string before = RVPlayer::ToBlockStr();
    auto* playerBefore = game.playerData.get();
    auto* citiesBefore = RVCities::instance;

    const std::string late = "[parts][pcount]0[pcount][parts][PFri][c]Q1[c][PFri][pID]other[pID][PLFB]7[PLFB]";
    const std::string bad[] = {
        playerBlock(late + "[jBE]soon[jBE]"),
        playerBlock(late + "[trains][tcount]1[tcount][trains]"),
        playerBlock(late + "[licenses][licenseCount]2[licenseCount][lic0]Asia[lic0][licenses]"),
        playerBlock(late + "[PLFP]1,x[PLFP]"),
        playerBlock(late + "[crates][ccount]1[ccount][crates]"),
        playerBlock(late + "[tut]1,a[tut]"),
        "[x]2500[x][l]1[l][curTrain]1[curTrain][c]100[c][b]5[b]",  // no cities or tracks
        "[x]2500[x][curTrain]1[curTrain][c]100[c][b]5[b][cities][ccount]0[ccount][cities][tracks][tracks]",
        "[x]2500[x][l]1[l][curTrain]1[curTrain][c]1e3[c][b]5[b][cities][ccount]0[ccount][cities][tracks][tracks]",
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(game.LoadModel(b)) << b;
        EXPECT_EQ(game.playerData.get(), playerBefore);
        EXPECT_EQ(RVCities::instance, citiesBefore);
        EXPECT_EQ(RVPlayer::ToBlockStr(), before) << b;
    }
}

TEST_F(Player, LevelUpsPayEachLevel) {
    load(playerBlock());
    auto& h = hud();
    const size_t dialogsBefore = RVDialogQueue::waitingCount() + (RVDialogQueue::currentDialog() ? 1 : 0);
    RVPlayer::setXp(RVPlayer::xp() + 12500);  // 15000: passes 3900, 6500 and 11900 but not 22100
    EXPECT_EQ(RVDialogQueue::waitingCount() + (RVDialogQueue::currentDialog() ? 1 : 0), dialogsBefore + 3);
    EXPECT_EQ(RVPlayer::level(), 4);
    EXPECT_EQ(RVPlayer::bux(), 50 + 90);
    EXPECT_EQ(RVPlayer::coins(), 100 + 4500);
    EXPECT_EQ(RVCrates::specialCrateCount(), 3);
    EXPECT_EQ(RVStats::bux(), 90);
    EXPECT_TRUE(game.redrawLvl);
    EXPECT_EQ(h.coinsText, "4,600");
    // Lowering xp never lowers the level.
    RVPlayer::setXp(0);
    EXPECT_EQ(RVPlayer::level(), 4);
    // During the tutorial the dialog still comes (the banner steps aside for it).
    RVTutorial::tutorialShowing = true;
    const size_t queued = RVDialogQueue::waitingCount();
    RVPlayer::setXp(RVPlayer::xpToLevel(5));
    EXPECT_EQ(RVPlayer::level(), 5);
    EXPECT_EQ(RVDialogQueue::waitingCount(), queued + 1);
    EXPECT_EQ(RVCrates::specialCrateCount(), 4);
}

TEST_F(Player, SettersSoundsHudAndTheLostAndFoundPot) {
    load(playerBlock());
    auto& h = hud();
    h.coinsText = h.buxText = "stale";
    RVPlayer::setCoins(100);  // unchanged: no sound, still a refresh
    RVPlayer::setBux(50);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(h.coinsText, "100");
    EXPECT_EQ(h.buxText, "50");
    RVPlayer::setCoins(2000);
    EXPECT_EQ(effects(), (std::vector<std::string>{"Audio/coins"}));

    RVPlayer::lfBux = 1900;
    game.playerData->_bux = 1000;
    RVPlayer::setBux(700);  // spends 300: the pot is capped at 2000
    EXPECT_EQ(RVPlayer::lfBux, 2000);
    RVPlayer::setBux(600);
    EXPECT_EQ(RVPlayer::lfBux, 2000);
    RVPlayer::lfBux = 10;
    RVPlayer::setBux(900);  // gaining never feeds the pot
    EXPECT_EQ(RVPlayer::lfBux, 10);
    EXPECT_EQ(RVStats::bux(), 300);
    EXPECT_EQ(effects().back(), "Audio/bux");
}

TEST_F(Player, FriendsAndExternalTextValues) {
    load(playerBlock());
    RVPlayer::friends = {RVFriend("Ann", "B7K"), RVFriend("Dup", "1"), RVFriend("Ann2", "B7K")};
    EXPECT_EQ(RVPlayer::FriendName("1"), "Kestrelworks");
    EXPECT_EQ(RVPlayer::FriendName("B7K"), "Ann");
    EXPECT_EQ(RVPlayer::FriendName("ZZZ"), "ZZZ");
    EXPECT_TRUE(RVPlayer::codeExistsInFriends("B7K"));
    EXPECT_FALSE(RVPlayer::codeExistsInFriends("b7k"));
    EXPECT_TRUE(RVPlayer::RenameFriend("B7K", "Cy"));
    EXPECT_EQ(RVPlayer::friends[2].name, "Cy");
    EXPECT_FALSE(RVPlayer::RenameFriend("B7K", "C|y"));
    EXPECT_EQ(RVPlayer::friends[0].name, "Cy");
    RVPlayer::DeleteFriend("B7K");
    RVPlayer::DeleteFriend("none");
    EXPECT_EQ(RVPlayer::friends.size(), 2u);
    EXPECT_EQ(RVPlayer::friends[1].name, "Cy");

    // Values from outside never carry a separator into the save text.
    for (const char* bad : {"a]b", "[pID]", "x,y", "p|q"}) {
        EXPECT_FALSE(RVPlayer::setPlayerID(std::string(bad)));
        EXPECT_FALSE(RVPlayer::setPlayerEmail(std::string(bad)));
        EXPECT_FALSE(RVPlayer::setGiftID(std::string(bad)));
    }
    EXPECT_TRUE(RVPlayer::setPlayerEmail("me@example.com"));
    EXPECT_EQ(RVPlayer::playerID(), std::nullopt);
    EXPECT_EQ(RVPlayer::giftID(), std::nullopt);
}

TEST_F(Player, LostFoundRollsAndLimits) {
    load(playerBlock());
    RVPlayer::lfParts.assign(10, 1);
    RVPlayer::lfBux = 1999;
    EXPECT_FALSE(RVPlayer::LostFoundFull());
    RVPlayer::lfBux = 2000;
    EXPECT_TRUE(RVPlayer::LostFoundFull());
    // A full pot makes no roll: the general source is not drawn from.
    RVSeededRandom probe = RVSeededRandom::general();
    RVPlayer::addLostFoundPart();
    EXPECT_EQ(RVSeededRandom::general().Next(), probe.Next());
    EXPECT_EQ(RVPlayer::lfParts.size(), 10u);

    RVPlayer::ResetLostFound();
    EXPECT_TRUE(RVPlayer::LostFoundEmpty());
    // A level-1 player draws level 1: the special Gold Rush (3) or the regular Cherry Steamer (1).
    int rolls = 0;
    while (RVPlayer::lfParts.size() < 10 && rolls < 2000) {
        RVPlayer::addLostFoundPart();
        ++rolls;
    }
    EXPECT_EQ(RVPlayer::lfParts.size(), 10u);
    for (int id : RVPlayer::lfParts) EXPECT_TRUE(id == 1 || id == 3) << id;
    EXPECT_GT(std::count(RVPlayer::lfParts.begin(), RVPlayer::lfParts.end(), 3), 0);
}

TEST_F(Player, SavingWaitsForTutorialStep15) {
    load(playerBlock());
    RVPlayer::setPlayerID("P-1");
    // Pushes go to the sync service only when one is set up.
    KWSync::_host = "https://sync.example.test";
    struct Unset {
        ~Unset() { KWSync::_host.clear(); }
    } unset;
    RVPlayer::saveGame();
    EXPECT_FALSE(services.prefs.hasKey("RVBLOCK"));
    EXPECT_TRUE(services.nativeSync.pushes().empty());
    RVTutorial::Complete(RVTutorialStep::Step15);
    RVPlayer::saveGame();
    EXPECT_EQ(services.prefs.getString("RVBLOCK"), RVPlayer::ToBlockStr());
    ASSERT_EQ(services.nativeSync.pushes().size(), 1u);
    EXPECT_EQ(services.nativeSync.pushes()[0].prefKey, "RVBLOCK");
    EXPECT_EQ(services.nativeSync.pushes()[0].playerId, "P-1");
    // Without a sync id the save is stored and nothing is pushed.
    RVPlayer::setPlayerID("");
    RVPlayer::saveGame();
    EXPECT_EQ(services.nativeSync.pushes().size(), 1u);
}

TEST_F(Player, StartUpKeepsAnUnreadableSave) {
    services.prefs.setString("RVBLOCK", "[x]broken");
    ASSERT_TRUE(game.LoadStartModel());
    EXPECT_EQ(services.prefs.getString("RVBLOCK_unreadable"), "[x]broken");
    EXPECT_FALSE(services.prefs.hasKey("RVBLOCK"));
    EXPECT_EQ(RVPlayer::coins(), 5000);  // the new-game block
    // A second unreadable save does not replace the first one kept.
    services.prefs.setString("RVBLOCK", "[x]again");
    ASSERT_TRUE(game.LoadStartModel());
    EXPECT_EQ(services.prefs.getString("RVBLOCK_unreadable"), "[x]broken");
    EXPECT_EQ(services.prefs.getString("RVBLOCK_unreadable1"), "[x]again");
    // A readable stored save is the one read.
    services.prefs.setString("RVBLOCK", playerBlock());
    ASSERT_TRUE(game.LoadStartModel());
    EXPECT_EQ(RVPlayer::coins(), 100);
}

TEST_F(Player, ResetStartsOverKeepsVipAndForgetsTheOldSave) {
    RVTutorial::Complete(RVTutorialStep::Step15);
    load(playerBlock("[pV]1[pV]"));
    RVPlayer::saveGame();
    ASSERT_TRUE(services.prefs.hasKey("RVBLOCK"));
    RVTutorial::FromBlock("");  // the new game's tutorial starts again, as its block holds no "tut"
    game.playerData->HandleGameReset();
    EXPECT_EQ(RVPlayer::coins(), 5000);
    EXPECT_TRUE(RVPlayer::isVip);
    EXPECT_TRUE(RVCities::cityWithID(2)->unlocked);
    // The deleted game must not come back on the next start.
    EXPECT_FALSE(services.prefs.hasKey("RVBLOCK"));
}

TEST_F(Player, AttributionStartsWithThePlayerId) {
    RVPlayer::setPlayerID("P-9");
    const std::string previousKey = RVPlayer::AttributionDevKey;
    RVPlayer::AttributionDevKey = "dev-key-setting";
    RVPlayer::AttributionInit();
    RVPlayer::AttributionDevKey = previousKey;
    EXPECT_TRUE(services.attribution.isStarted());
    EXPECT_EQ(services.attribution.customerId(), "P-9");
    EXPECT_EQ(services.attribution.devKey(), "dev-key-setting");
}

TEST_F(Player, ResettingThePotClearsTheOpenLostAndFoundScreenOnly) {
    load(playerBlock());
    RVMenuContainer stack;
    auto screen = std::make_shared<RVLostFound>();
    stack.addMenu(screen, true);
    RVPlayer::lfParts = {1, 3};
    RVPlayer::lfBux = 30;
    auto other = std::make_shared<RVMenu>();
    stack.addMenu(other, true);
    RVPlayer::ResetLostFound();
    EXPECT_TRUE(RVPlayer::LostFoundEmpty());
    EXPECT_TRUE(screen->_list);  // not the top menu: left alone

    stack.remMenu(other.get());
    RVPlayer::lfBux = 5;
    RVPlayer::ResetLostFound();
    EXPECT_EQ(RVPlayer::lfBux, 0);
    EXPECT_FALSE(screen->_list);
    for (const auto& child : screen->children()) EXPECT_EQ(dynamic_cast<RVList*>(child.get()), nullptr);
}

TEST_F(Player, KeysReadWhereverTheyStandBeforeANestedReuse) {
    load("[b]7[b][curTrain]3[curTrain][tracks][trackcount]0[trackcount][tracks][x]4000[x][c]9[c][l]2[l]"
         "[cities][c0][id]2[id][mlo]5[mlo][c0][ccount]1[ccount][cities][PLFB]4[PLFB]");
    EXPECT_EQ(RVPlayer::bux(), 7);
    EXPECT_EQ(RVPlayer::coins(), 9);
    EXPECT_EQ(RVPlayer::level(), 2);
    EXPECT_EQ(RVPlayer::xp(), 4000);
    EXPECT_EQ(game.playerData->viewingTrain, 3);
    EXPECT_EQ(RVPlayer::lfBux, 4);
    EXPECT_TRUE(RVCities::cityWithID(2)->unlocked);
    EXPECT_EQ(RVTracks::UnlockedCount(), 0);
}

TEST_F(Player, TrainLookupFollowsEveryChangeToTheList) {
    load(playerBlock());
    auto& list = RVPlayer::trains();
    const auto scan = [&](int32_t id) -> std::shared_ptr<RVTrainInfo> {
        for (const auto& t : list)
            if (t && t->trainID == id) return t;
        return nullptr;
    };
    const auto make = [](int32_t id) {
        auto t = std::make_shared<RVTrainInfo>();
        t->trainID = id;
        return t;
    };
    const auto agree = [&](const char* step) {
        for (int32_t id = -2; id < 12; ++id) EXPECT_EQ(RVPlayer::TrainInfoWithId(id), scan(id)) << step << " id " << id;
    };
    list.clear();
    for (int32_t id : {3, 5, 7, 9}) list.push_back(make(id));
    agree("filled");
    list.push_back(make(1));
    agree("pushed");
    list.erase(list.begin() + 1);
    agree("erased");
    std::reverse(list.begin(), list.end());
    agree("reversed");
    list[0]->trainID = 10;  // an id changed in place
    agree("renamed");
    list.insert(list.begin(), nullptr);
    agree("empty slot");
    list.insert(list.begin() + 1, make(7));  // a repeated id: the first in the list
    agree("repeated");
    list.clear();
    agree("cleared");
}
