/*
 * Changes parts, yard items, crates and friend records through their own calls, then compares the
 * exact save text and the state read back from it. For the three counted lists a round trip writes
 * a block, empties the list with Adopt({}) and requires the reread list to write the same text.
 * The lists are static state, so the expected totals rely on each case starting with empty
 * holdings. How strict reading is differs by type: parts accept damaged text, while the yard,
 * crates and friends refuse it.
 */
#include <set>

#include "CoreWorld.h"
#include "core/RVSeededRandom.h"
#include "core/model/RVFriend.h"

using Holdings = CoreWorld;

TEST_F(Holdings, PartsEntriesAreCreatedOnDemandAndSaved) {
    // Asking for an engine without an entry adds one with count 0 and returns a reference into the
    // list, so the += 2 below changes what is saved.
    RVPartsInfo& fresh = RVParts::partsForEngineID(4);
    EXPECT_EQ(fresh.count, 0);
    RVParts::addParts(1, 3);
    // 3 - 5 leaves -2. A parts entry may go below zero and stays in the list, unlike a yard item,
    // so two entries remain and their sum is 2 - 2 = 0.
    RVParts::addParts(1, -5);
    RVParts::partsForEngineID(4).count += 2;
    EXPECT_EQ(RVParts::parts().size(), 2u);
    EXPECT_EQ(RVParts::partsCount(), 0);
    const std::string block = RVParts::ToBlock();
    // Entries stand in the order they were created, not by id: engine 4 was asked for first, so it
    // is p0.
    EXPECT_EQ(block, "[pcount]2[pcount][p0][eID]4[eID][c]2[c][p0][p1][eID]1[eID][c]-2[c][p1]");
    RVParts::Adopt({});
    ASSERT_TRUE(RVParts::FromBlock(block));
    EXPECT_EQ(RVParts::ToBlock(), block);
    // Entry fields are lenient; a missing count leaves the list empty.
    ASSERT_TRUE(RVParts::FromBlock("[pcount]1[pcount][p0][eID]x[eID][c]7[c][p0]"));
    EXPECT_EQ(RVParts::parts()[0]->engineId, 0);
    EXPECT_EQ(RVParts::parts()[0]->count, 7);
    ASSERT_TRUE(RVParts::FromBlock("junk"));
    EXPECT_TRUE(RVParts::parts().empty());
}

TEST_F(Holdings, YardChanges) {
    RVYard::addItem(1, RVYardType::engine, 1);
    RVYard::addItem(2, RVYardType::fuel, 2);
    EXPECT_EQ(RVYard::getYardInfo(2, RVYardType::fuel)->count, 2);
    EXPECT_EQ(RVYard::getYardInfo(2, RVYardType::engine), nullptr);
    // The total adds up the counts (1 + 2), not the entries.
    EXPECT_EQ(RVYard::yardCount(), 3);
    RVYard::addItem(1, RVYardType::engine, -1);  // count 1 -> 0: removed
    EXPECT_EQ(RVYard::getYardInfo(1, RVYardType::engine), nullptr);
    RVYard::addItem(3, RVYardType::engine, -1);  // nothing to take from
    RVYard::addItem(3, RVYardType::engine, 0);
    EXPECT_EQ(RVYard::items().size(), 1u);

    // Screens lower counts directly, so a zero entry can be saved and read back.
    RVYard::addItem(5, RVYardType::engine, 1);
    RVYard::getYardInfo(5, RVYardType::engine)->count = 0;
    const std::string block = RVYard::ToBlock();
    EXPECT_EQ(block, "[ycount]2[ycount][y0][eID]2[eID][c]2[c][t]1[t][y0][y1][eID]5[eID][c]0[c][t]0[t][y1]");
    RVYard::Adopt({});
    ASSERT_TRUE(RVYard::FromBlock(block));
    EXPECT_EQ(RVYard::ToBlock(), block);
    // The type is not a number, and no count is given. The yard refuses the whole block and keeps
    // its current list.
    EXPECT_FALSE(RVYard::FromBlock("[ycount]1[ycount][y0][eID]2[eID][t]x[t][y0]"));
    EXPECT_EQ(RVYard::ToBlock(), block);
}

TEST_F(Holdings, CrateChangesKeepRunningCounts) {
    auto& hudPage = hud();
    RVCrates::addCrate(1, 1);
    EXPECT_EQ(hudPage.cratesText, "1");
    RVCrates::addCrate(1, -1);  // removes the entry and lowers the regular count
    EXPECT_TRUE(RVCrates::crates().empty());
    EXPECT_EQ(RVCrates::crateCount(), 0);
    RVCrates::addCrate(-1, 3);
    EXPECT_EQ(RVCrates::specialCrateCount(), 3);
    EXPECT_EQ(RVCrates::crates().size(), 1u);
    // The running count moves by the full amount even with no entry to take from.
    RVCrates::addCrate(2, -1);
    EXPECT_EQ(RVCrates::crateCount(), -1);
    // The total is regular plus special, -1 + 3 = 2, and the HUD shows that sum.
    EXPECT_EQ(RVCrates::totalCrateCount(), 2);
    EXPECT_EQ(hudPage.cratesText, "2");
}

TEST_F(Holdings, CrateChoice) {
    // Level 0 counts as special but is never chosen.
    ASSERT_TRUE(RVCrates::FromBlock("[ccount]2[ccount][c0][l]0[l][c]2[c][c0][c1][l]-1[l][c]0[c][c1]"));
    EXPECT_EQ(RVCrates::specialCrateCount(), 2);
    EXPECT_EQ(RVCrates::getSpecialCrate(), nullptr);
    EXPECT_EQ(RVCrates::getCrate(), nullptr);
    // The entry for level -1 was read with count 0; it can be chosen once it holds one.
    RVCrates::addCrate(-1, 1);
    EXPECT_EQ(RVCrates::getSpecialCrate()->level, -1);
    EXPECT_EQ(RVCrates::getCrate(), nullptr);  // only special crates

    RVCrates::addCrate(1, 1);
    RVCrates::addCrate(3, 1);
    std::set<int> seen;
    // The fixed seed makes the 40 draws repeatable. The exact set shows that both regular levels
    // turn up and that -1 is never drawn here.
    RVSeededRandom::engine() = RVSeededRandom(5);
    for (int i = 0; i < 40; ++i) seen.insert(RVCrates::getCrate()->level);
    EXPECT_EQ(seen, (std::set<int>{1, 3}));
}

TEST_F(Holdings, CrateBlock) {
    RVCrates::addCrate(1, 4);
    RVCrates::addCrate(-1, 2);
    const std::string block = RVCrates::ToBlock();
    EXPECT_EQ(block, "[ccount]2[ccount][c0][l]1[l][c]4[c][c0][c1][l]-1[l][c]2[c][c1]");
    RVCrates::Adopt({});
    ASSERT_TRUE(RVCrates::FromBlock(block));
    EXPECT_EQ(RVCrates::crateCount(), 4);
    EXPECT_EQ(RVCrates::specialCrateCount(), 2);
    // A count that is not a number, a fractional level, and two entries promised with one present
    // and empty.
    for (const char* bad :
         {"[ccount]x[ccount]", "[ccount]1[ccount][c0][l]1.5[l][c0]", "[ccount]2[ccount][c0][c0]"})
        EXPECT_FALSE(RVCrates::FromBlock(bad)) << bad;
    EXPECT_EQ(RVCrates::ToBlock(), block);
}

TEST_F(Holdings, FriendBlocks) {
    EXPECT_FALSE(RVFriend::FromBlock("[c][c][n]Ann[n]"));
    EXPECT_FALSE(RVFriend::FromBlock("[n]Ann[n]"));
    const auto unnamed = RVFriend::FromBlock("[c]B7K[c]");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->name, "B7K");
    EXPECT_EQ(RVFriend("Ann", "B7K").ToBlock(), "[c]B7K[c][n]Ann[n]");
    // ToBlock gives an optional: without a code there is no record to write.
    EXPECT_FALSE(RVFriend("Ann", "").ToBlock());
    // A value that would change what the save reads is never written.
    EXPECT_FALSE(RVFriend("A,nn", "B7K").ToBlock());
    EXPECT_FALSE(RVFriend("Ann", "B7K[c]").ToBlock());
}
