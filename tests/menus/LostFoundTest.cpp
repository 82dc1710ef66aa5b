/*
 * Checks the lost and found, which stores bux and a list of part ids in RVPlayer until they are
 * paid out or reset. The screen's rows, info buttons and reset button are compared with that
 * store, which has to be filled before the menu is pushed. The payout test calls the game directly
 * and needs no screen.
 */
#include "BootedMenusWorld.h"
#include "core/model/RVParts.h"
#include "menus/RVLostFound.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"

class LostFoundTest : public BootedMenusWorld {
protected:
    std::shared_ptr<RVLostFound> open(int bux, std::vector<int32_t> parts) {
        RVPlayer::lfBux = bux;
        RVPlayer::lfParts = std::move(parts);
        return push<RVLostFound>();
    }
    // Takes the last label of each row, or an empty text for a row without labels, so the result
    // has one entry per row.
    static std::vector<std::string> rowTexts(const RVLostFound& m) {
        std::vector<std::string> out;
        for (int i = 0; i < m._list->itemCount(); ++i) {
            auto texts = labels(*m._list->itemAtIndex(i));
            out.push_back(texts.empty() ? "" : texts.back());
        }
        return out;
    }
    static RVButton* infoButton(const RVListItem& row) {
        for (const auto& c : row.children())
            if (auto* b = dynamic_cast<RVButton*>(c.get())) return b;
        return nullptr;
    }
};

TEST_F(LostFoundTest, RowsShowTheBuxAndEachStoredPart) {
    const std::string name = *RVEngineInfo(3, "E").name;
    // A repeated id gets a row of its own instead of a higher count. No engine has the id 999, so
    // that row shows the fallback text and has no info button.
    auto m = open(2000, {3, 3, 999});
    // The expected texts pass through a label too, so anything the label does to its text affects
    // both sides alike.
    EXPECT_EQ(rowTexts(*m),
              (std::vector<std::string>{"2,000", RVLabel("1x " + name + " part").text(),
                                        RVLabel("1x " + name + " part").text(), "UNKNOWN PART"}));
    EXPECT_NE(infoButton(*m->_list->itemAtIndex(1)), nullptr);
    EXPECT_EQ(infoButton(*m->_list->itemAtIndex(3)), nullptr);
    EXPECT_EQ(m->_resetBtn, nullptr);  // 3 parts: not full

    auto empty = open(0, {});
    EXPECT_EQ(rowTexts(*empty), (std::vector<std::string>{"0"}));
}

TEST_F(LostFoundTest, InfoButtonShowsTheEngineFacts) {
    auto m = open(5, {1});
    infoButton(*m->_list->itemAtIndex(1))->SignalPress.raise(infoButton(*m->_list->itemAtIndex(1)));
    step(3);
    const RVEngineInfo e(1, "E");
    // The speed is multiplied by 500 and cut, not rounded, to a whole number.
    EXPECT_EQ(dialogText(), *e.name + "\n\nSpeed: " + std::to_string(int(e.speed() * 500)) +
                                " MPH\nBase Capacity: " + std::to_string(e.maxCars()) +
                                " cars\nBase Fuel: " + std::to_string(e.fuelCapacity()) +
                                "\nMax engines: " + std::to_string(e.maxEngines) +
                                "\nMax fuelcars: " + std::to_string(e.maxTenders));
}

TEST_F(LostFoundTest, ResetOnlyWhenBothCapsAreReached) {
    // The bux are at their cap of 2000, but nine parts are one short of ten, so there is no reset
    // button yet.
    EXPECT_EQ(open(2000, {1, 1, 1, 1, 1, 1, 1, 1, 1})->_resetBtn, nullptr);
    menus().dismissAllMenus();
    auto m = open(2000, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2});
    ASSERT_NE(m->_resetBtn, nullptr);

    m->_resetBtn->simulateTap();
    step(3);
    EXPECT_EQ(dialogText(), "Are you sure you want to reset the lost & found?");
    // Button 0 declines and must leave both stores untouched; button 1 below empties them and
    // drops the list.
    answer(0);
    EXPECT_EQ(RVPlayer::lfBux, 2000);
    EXPECT_EQ(RVPlayer::lfParts.size(), 10u);

    m->_resetBtn->simulateTap();
    step(3);
    answer(1);
    EXPECT_EQ(RVPlayer::lfBux, 0);
    EXPECT_TRUE(RVPlayer::lfParts.empty());
    EXPECT_EQ(m->_list, nullptr);
    EXPECT_NE(m->_resetBtn->parent(), nullptr);  // stays until the screen closes
    menus().dismissAllMenus();
    EXPECT_EQ(rowTexts(*push<RVLostFound>()), (std::vector<std::string>{"0"}));
}

TEST_F(LostFoundTest, PayoutAddsTheBuxAndOnePartPerStoredId) {
    RVPlayer::setBux(4);
    RVPlayer::lfBux = 120;
    // Ids 2, 2 and 5 become two parts of engine 2 and one of engine 5, and 4 + 120 gives 124 bux.
    // The store must end up empty, or the same things could be paid out again.
    RVPlayer::lfParts = {2, 2, 5};
    game->unlockLF();
    EXPECT_EQ(RVPlayer::bux(), 124);
    EXPECT_EQ(RVParts::partsForEngineID(2).count, 2);
    EXPECT_EQ(RVParts::partsForEngineID(5).count, 1);
    EXPECT_TRUE(RVPlayer::LostFoundEmpty());
}

TEST_F(LostFoundTest, Screenshot) {
    open(1500, {1, 2, 3, 999});
    EXPECT_TRUE(saveShot("lostfound"));
}
