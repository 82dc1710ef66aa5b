/*
 * Checks the tutorial without any scene: how step texts are parsed, and how completed steps are
 * recorded, saved and loaded. Progress is a static list that ToBlock() writes as comma-separated
 * numbers and FromBlock() reads back, so most tests change it and compare the written text. That
 * list and the agreement callback are shared by all tests, hence the fixture sets both up and
 * clears them again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ui/RVTutorial.h"
#include "ui/RVTutorialStep.h"

namespace {

class TutorialProgress : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RVTutorial::FromBlock(""));
        RVTutorial::checkAgePrompt = [this] { ++agePrompts; };
    }
    void TearDown() override {
        // The callback captures this fixture, so it is removed before the fixture is destroyed.
        RVTutorial::checkAgePrompt = nullptr;
        RVTutorial::FromBlock("");
    }
    int agePrompts = 0;
};

// Builds the expected block text: from 3 to 5 gives "3,4,5", and a range that ends before it
// starts gives an empty string.
std::string allNumbers(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
}

}  // namespace

TEST(TutorialSteps, EveryStepTextParsesIntoPositionMessageAndArrow) {
    const std::set<std::string> positions = {"top", "bottom", "mid"};
    for (int v = 1; v <= kTutorialStepCount; ++v) {
        auto step = static_cast<RVTutorialStep>(v);
        auto parts = parseTutorialStep(tutorialStepText(step));
        // An assertion rather than an expectation, because the lines below read through the
        // optional.
        ASSERT_TRUE(parts) << "step " << v;
        EXPECT_TRUE(positions.count(parts->position)) << "step " << v << ": " << parts->position;
        EXPECT_FALSE(parts->message.empty()) << "step " << v;
        // Only the two "tap anywhere" banners go without an arrow.
        EXPECT_EQ(parts->hasArrow, v != 15 && v != 42) << "step " << v;
        // A quoted button name is closed.
        EXPECT_EQ(std::count(parts->message.begin(), parts->message.end(), '"') % 2, 0) << "step " << v;
    }
    EXPECT_EQ(tutorialStepText(RVTutorialStep::None), "");
}

TEST(TutorialSteps, TextsKeepLineBreaksQuotesAndSignedArrows) {
    auto s1 = parseTutorialStep(tutorialStepText(RVTutorialStep::Step1));
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->position, "bottom");
    EXPECT_EQ(s1->message,
              "Welcome! Let's show you the ropes.\nPress the train list button to see all your trains.");
    EXPECT_FLOAT_EQ(s1->dx, 6);
    EXPECT_FLOAT_EQ(s1->dy, 8);
    EXPECT_FLOAT_EQ(s1->rot, -45);

    auto s7 = parseTutorialStep(tutorialStepText(RVTutorialStep::Step7));
    ASSERT_TRUE(s7);
    EXPECT_FLOAT_EQ(s7->dy, -2);
    EXPECT_FLOAT_EQ(s7->rot, 270);

    auto s18 = parseTutorialStep(tutorialStepText(RVTutorialStep::Step18));
    ASSERT_TRUE(s18);
    EXPECT_EQ(s18->message, "Tap \"Build Track\"");

    // Refused in turn: no arrow part at all, an arrow value that is not a number, and two values
    // where three are needed.
    EXPECT_FALSE(parseTutorialStep("top:no arrow part"));
    EXPECT_FALSE(parseTutorialStep("top:bad arrow:1,x,3"));
    EXPECT_FALSE(parseTutorialStep("top:short arrow:1,2"));
}

TEST_F(TutorialProgress, CompleteRecordsEachStepOnceAndAsksForAgreementOnce) {
    RVTutorial::Complete(RVTutorialStep::Step15);
    RVTutorial::Complete(RVTutorialStep::Step15);
    RVTutorial::Complete(RVTutorialStep::None);
    RVTutorial::Complete(RVTutorialStep::Step3);
    EXPECT_EQ(agePrompts, 1);
    // Steps are listed in the order of completion, not by number. The repeated 15 and None leave
    // no entry.
    EXPECT_EQ(RVTutorial::ToBlock(), "15,3");
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step15));
    EXPECT_FALSE(RVTutorial::ItemComplete(RVTutorialStep::Step14));
    EXPECT_FALSE(RVTutorial::ItemComplete(RVTutorialStep::None));
}

TEST_F(TutorialProgress, CompleteAllAppendsTheMissingStepsInOrder) {
    RVTutorial::CompleteAll();
    // The list starts at 0, the value of None, so CompleteAll() records a step that Complete()
    // ignores.
    EXPECT_EQ(RVTutorial::ToBlock(), allNumbers(0, 42));

    ASSERT_TRUE(RVTutorial::FromBlock("1,2"));
    RVTutorial::CompleteAll();
    // What was already there keeps its place, and the missing steps follow in rising order: 0
    // first, then 3 onwards.
    EXPECT_EQ(RVTutorial::ToBlock(), "1,2,0," + allNumbers(3, 42));
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::None));
}

TEST_F(TutorialProgress, FromBlockReadsListsAndRefusesWhatIsNotANumber) {
    struct Case {
        const char* text;
        bool ok;
        const char* block;  // after the read; unchanged ("7") on failure
    };
    const Case cases[] = {
        {"", true, ""},           {"3,3,1", true, "3,1"}, {"1,2,3", true, "1,2,3"},
        {"-1,42", true, "-1,42"}, {"1,x", false, "7"},    {"1,,2", false, "7"},
        {"1,", false, "7"},       {" 1", false, "7"},     {"99999999999", false, "7"},
    };
    for (const auto& c : cases) {
        // Starts every case from a known list, so a failed read can be seen to have left it alone.
        ASSERT_TRUE(RVTutorial::FromBlock("7"));
        EXPECT_EQ(RVTutorial::FromBlock(c.text), c.ok) << c.text;
        EXPECT_EQ(RVTutorial::ToBlock(), c.block) << c.text;
    }
}

TEST_F(TutorialProgress, NoBannerMeansNoCurrentStep) {
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::None);
    // With no banner up there is nothing to complete, and the call must not record None either.
    RVTutorial::CompleteCurrent();
    EXPECT_EQ(RVTutorial::ToBlock(), "");
    EXPECT_FALSE(RVTutorial::tutorialShowing);
}
