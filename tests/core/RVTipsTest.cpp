/*
 * Checks when a tip opens a dialog and when it is remembered, and how the id lists of RVTips and
 * RVBonus are read and written. DialogCapture collects the dialogs so that their number, order and
 * content can be compared after the calls.
 */
#include "DialogCapture.h"
#include "TripWorld.h"
#include "core/model/RVBonus.h"
#include "core/model/RVTips.h"

namespace {
class RVTipsTest : public TripWorld {};
}  // namespace

TEST_F(RVTipsTest, ATipIsRecordedOnceUnlessForced) {
    DialogCapture dialogs;
    RVTips::ShowTip(RVTip::Bank, false);
    RVTips::ShowTip(RVTip::Bank, false);
    // Forcing shows the tip without recording it, so the list still holds only 5 and the next
    // unforced call both shows and records Events.
    RVTips::ShowTip(RVTip::Events, true);
    EXPECT_EQ(RVTips::complete(), (std::vector<int32_t>{5}));
    RVTips::ShowTip(RVTip::Events, false);
    EXPECT_EQ(RVTips::ToBlock(), "5,1");
    // Bank once, Events forced, then Events recorded and shown again.
    const auto seen = dialogs.drain();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].msg, "\n\n\n" + enumDescription(RVTip::Bank));
    EXPECT_EQ(seen[0].msg.substr(0, 40), "\n\n\nYou can convert bux into coins by goi");
    EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"Continue"}));
    EXPECT_FALSE(seen[0].hasClose);
    EXPECT_EQ(seen[0].picture, "tips");
    EXPECT_FLOAT_EQ(seen[0].pictureY, 56);
    EXPECT_EQ(seen[1].msg, seen[2].msg);
}

TEST_F(RVTipsTest, IdListsReadBackWithoutDuplicates) {
    const struct {
        const char* text;
        std::vector<int32_t> ids;
        const char* written;
    } cases[] = {{"2,2,5", {2, 5}, "2,5"}, {"", {}, ""}, {"6", {6}, "6"}, {" 9 ,3,9", {9, 3}, "9,3"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(RVTips::FromBlock(c.text)) << c.text;
        EXPECT_EQ(RVTips::complete(), c.ids);
        EXPECT_EQ(RVTips::ToBlock(), c.written);
        ASSERT_TRUE(RVBonus::FromBlock(c.text));
        EXPECT_EQ(RVBonus::recieved(), c.ids);
        EXPECT_EQ(RVBonus::ToBlock(), c.written);
    }
    // An empty item, a word or a fraction fails the whole list, even when the other items are
    // readable.
    for (const char* bad : {"2,,5", "x", "1,2.5", ","}) {
        EXPECT_FALSE(RVTips::FromBlock(bad)) << bad;
        EXPECT_FALSE(RVBonus::FromBlock(bad)) << bad;
    }
    EXPECT_EQ(RVTips::complete(), (std::vector<int32_t>{9, 3}));  // failed reads change nothing
}
