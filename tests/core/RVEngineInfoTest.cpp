/*
 * Checks what RVEngineInfo makes of an engine id and a loadout string: the fields of the table
 * row, the figures derived from the loadout, the prices and the catalogue lists. The engine table
 * comes with the fixture, as no test here loads a player.
 */
#include "CoreWorld.h"

using Engines = CoreWorld;

TEST_F(Engines, RowFieldsAndLoadouts) {
    const RVEngineInfo e(1, "EEF");
    ASSERT_TRUE(e.name);
    EXPECT_EQ(*e.name, "Cherry Steamer");  // trimmed
    EXPECT_EQ(e.engineID, 1);
    EXPECT_EQ(e.lvl, 1);
    EXPECT_EQ(e.smokePos, (Vector2{10, 20}));
    EXPECT_EQ(e.bitPos, (Vector2{5, 6}));
    EXPECT_EQ(e.smokeElement, "smoke_steam");
    EXPECT_EQ(e.chugSound, "chug_steam");
    EXPECT_EQ(e.engineImg, 1);
    EXPECT_EQ(e.maxEngines, 3);
    EXPECT_EQ(e.maxTenders, 2);
    EXPECT_FALSE(e.special);
    EXPECT_FLOAT_EQ(e.speed(), 1.5f);

    struct Case {
        int id;
        const char* loadout;
        int engines, fuel, cars, capacity;
    };
    // E and F count in either case and other characters are ignored. The first engine gives the
    // full pull and each further one half of it: 10, 15, 20, with no engine counting as one.
    // Capacity is 100 for the engine plus 100 for each F.
    const Case cases[] = {
        {1, "EEF", 2, 1, 15, 200}, {1, "eEfF", 2, 2, 15, 300}, {1, "", 0, 0, 10, 100},
        {1, "E", 1, 0, 10, 100},   {1, "EEE", 3, 0, 20, 100},  {1, "EXE?", 2, 0, 15, 100},
        {2, "EE", 2, 0, 10, 80},  // 7 + 3.5 truncated
    };
    for (const auto& c : cases) {
        const RVEngineInfo info(c.id, c.loadout);
        EXPECT_EQ(info.numEngines(), c.engines) << c.loadout;
        EXPECT_EQ(info.numFuel(), c.fuel) << c.loadout;
        EXPECT_EQ(info.maxCars(), c.cars) << c.loadout;
        EXPECT_EQ(info.fuelCapacity(), c.capacity) << c.loadout;
    }
    // No smoke element on an electric.
    EXPECT_EQ(RVEngineInfo(4, "E").smokeElement, "");
}

TEST_F(Engines, UnknownIdKeepsTheDefaults) {
    const RVEngineInfo e(99, "EEF");
    EXPECT_FALSE(e.name);
    EXPECT_EQ(e.maxCars(), 0);
    EXPECT_EQ(e.fuelCapacity(), 0);
    // The loadout is dropped for an unknown id, while the id itself is kept.
    EXPECT_TRUE(e.loadout.empty());
    EXPECT_EQ(e.engineID, 99);
}

TEST_F(Engines, PricesOfOneUnit) {
    // M 10, S 1.5, F 100.
    EXPECT_EQ(RVParts::craftCostForEngineID(1), 14);
    // 10 + 1.5 x 100 = 160. A twelfth of it, 13.33, rounds up to the craft cost 14; a hundred
    // times it is the sell price.
    EXPECT_EQ(RVEngineInfo::engineSellPrice(1), 16000);
    EXPECT_EQ(RVParts::giftCostForEngineID(1), 14);
    // Stays set to the end of the test, so the prices of engine 2 below show that VIP leaves
    // crafting and selling alone.
    RVPlayer::isVip = true;
    EXPECT_EQ(RVParts::giftCostForEngineID(1), 0);
    // M 7, S 0.2, F 80: (7 + 16) / 12 = 1.92 rounds up; sell ceil(23) x 100.
    EXPECT_EQ(RVParts::craftCostForEngineID(2), 2);
    EXPECT_EQ(RVEngineInfo::engineSellPrice(2), 2300);
}

TEST_F(Engines, CatalogueLists) {
    auto ids = [](const std::vector<RVEngineInfo>& list) {
        std::vector<int> out;
        for (const auto& e : list) {
            out.push_back(e.engineID);
            EXPECT_EQ(e.loadout, "E");
        }
        return out;
    };
    EXPECT_EQ(ids(RVEngineInfo::allEngines(3)), (std::vector<int>{5}));
    EXPECT_EQ(ids(RVEngineInfo::allEngines(1)),
              (std::vector<int>{1}));  // the negative-special row is in neither
    EXPECT_TRUE(RVEngineInfo::allEngines(4).empty());
    // The regular list matches its argument exactly, while this one takes everything up to it: 1
    // gives engine 3, and 3 gives engines 3 and 4. -1 lifts the limit.
    EXPECT_EQ(ids(RVEngineInfo::allSpecialEngines(-1)), (std::vector<int>{3, 4}));
    EXPECT_EQ(ids(RVEngineInfo::allSpecialEngines(1)), (std::vector<int>{3}));
    EXPECT_EQ(ids(RVEngineInfo::allSpecialEngines(3)), (std::vector<int>{3, 4}));
    EXPECT_TRUE(RVEngineInfo::allSpecialEngines(0).empty());
}
