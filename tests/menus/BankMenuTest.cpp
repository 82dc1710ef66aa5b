/*
 * Checks the bank, where bux are exchanged for coins at a rate that depends on the local date. The
 * rate function is tested by itself; the other tests boot a save, open the menu and work its
 * arrows and exchange button. Presses and held frames feed a tick counter, from which the shown
 * amount is derived within what the player owns. An exchange passes through a question dialog, so
 * the balance can change between the tap and the answer.
 */
#include "MenusFromSaveWorld.h"
#include "core/model/RVStats.h"
#include "menus/RVBankMenu.h"
#include "ui/RVLabel.h"

namespace {

class BankMenuTest : public MenusFromSaveWorld {
protected:
    // Opens the menu on the booted game, so boot has to come first. Tests that depend on the rate
    // set the local date before this.
    RVBankMenu* openBank() { return open(std::make_shared<RVBankMenu>()); }
    // A press that stays down for that many frames, then ends on the button.
    void hold(RVBankMenu& bank, RVButton* arrow, int frames) {
        bank.HandleArrowBtnStart(arrow);
        host->step(frames);
        bank.HandleArrowBtnEnd(arrow);
    }
};

TEST(BankRate, FollowsTheLocalDate) {
    struct Case {
        int year, dayOfYear, rate;
    };
    // 1 January 2026, 17 December 2026, 30 June 2025.
    for (const Case c : {Case{2026, 1, 186}, Case{2026, 351, 335}, Case{2025, 181, 169}})
        EXPECT_EQ(RVBankMenu::RateForDate(c.year, c.dayOfYear), c.rate) << c.year << "/" << c.dayOfYear;

    // The colour changes at each full hundred, so both ends of each band are tested: 199 is still
    // red, 200 is yellow, 299 is still yellow and 300 is green.
    const auto red = platform::Color::bytes(255, 0, 0), yellow = platform::Color::bytes(255, 235, 4),
               green = platform::Color::bytes(0, 255, 0);
    EXPECT_EQ(RVBankMenu::RateColor(100), red);
    EXPECT_EQ(RVBankMenu::RateColor(199), red);
    EXPECT_EQ(RVBankMenu::RateColor(200), yellow);
    EXPECT_EQ(RVBankMenu::RateColor(299), yellow);
    EXPECT_EQ(RVBankMenu::RateColor(300), green);
    EXPECT_EQ(RVBankMenu::RateColor(399), green);

    // Starting values outside the expected range, so the first rate replaces both. The sweep then
    // proves that no date leaves 100 to 399, the span the three colours cover.
    int lowest = 1000, highest = 0;
    for (int year = 2024; year <= 2030; ++year)
        for (int day = 1; day <= 366; ++day) {
            const int r = RVBankMenu::RateForDate(year, day);
            lowest = std::min(lowest, r);
            highest = std::max(highest, r);
        }
    EXPECT_GE(lowest, 100);
    EXPECT_LE(highest, 399);
}

TEST_F(BankMenuTest, ShowsTodaysRateInItsColour) {
    // Half an hour before midnight here and five minutes after it below: a date taken from another
    // time zone could fall on a neighbouring day and give another rate.
    setLocal(2026, 12, 17, 23, 30);
    boot(block(5));
    RVBankMenu* bank = openBank();
    EXPECT_EQ(bank->coinsPerBux, 335);
    EXPECT_EQ(bank->rateLbl->text(), "335 COINS PER BUX");
    EXPECT_EQ(bank->rateLbl->color(), platform::Color::bytes(0, 255, 0));
    EXPECT_EQ(bank->buxLbl->text(), "1");
    EXPECT_EQ(bank->coinLbl->text(), "335");
    screenshot("bank");

    // A new local day, a new rate.
    setLocal(2026, 1, 1, 0, 5);
    // Built without being opened, which shows that the constructor already reads the date and sets
    // the rate and its colour.
    RVBankMenu newYear;
    EXPECT_EQ(newYear.coinsPerBux, 186);
    EXPECT_EQ(newYear.rateLbl->color(), platform::Color::bytes(255, 0, 0));
}

TEST_F(BankMenuTest, TapsStepByOneWithinOneAndTheBuxOwned) {
    boot(block(5));
    RVPlayer::setBux(3);
    RVBankMenu* bank = openBank();
    tap(*bank->rightBtn);
    EXPECT_EQ(bank->buxAmt, 2);
    EXPECT_EQ(bank->buxLbl->text(), "2");
    // This test sets no date, so the expected text uses the menu's own rate.
    EXPECT_EQ(bank->coinLbl->text(), KWUtils::NumberWithCommas(2 * bank->coinsPerBux));
    // Three more presses from 2 would reach 5 but stop at the 3 owned; four presses back stop at
    // 1.
    for (int i = 0; i < 3; ++i) tap(*bank->rightBtn);
    EXPECT_EQ(bank->buxAmt, 3);
    for (int i = 0; i < 4; ++i) tap(*bank->leftBtn);
    EXPECT_EQ(bank->buxAmt, 1);
    EXPECT_EQ(bank->buxLbl->text(), "1");

    // Without bux every press shows 0.
    RVPlayer::setBux(0);
    tap(*bank->rightBtn);
    // With nothing owned the upper limit of 0 wins over the lower limit of 1.
    EXPECT_EQ(bank->buxAmt, 0);
    EXPECT_EQ(bank->coinLbl->text(), "0");
}

TEST_F(BankMenuTest, AHoldSpeedsUpAndStopsAtTheBuxOwned) {
    boot(block(5));
    RVPlayer::setBux(1000);
    RVBankMenu* bank = openBank();
    // Nothing more during the first second, then one tick a frame: 60 frames, 2.4 bux.
    hold(*bank, bank->rightBtn.get(), 59);
    // The press itself takes 1 to 2, and 59 frames stay within the first second, so the hold adds
    // nothing.
    EXPECT_EQ(bank->buxAmt, 2);
    hold(*bank, bank->rightBtn.get(), 120);
    // 3 x 25 ticks from the press, then about 60 in the second second.
    EXPECT_GE(bank->buxAmt, 5);
    // 75 ticks plus about 60 make 135, and 135 / 25 = 5.4. The range allows the result to land on
    // either side, depending on rounding and on the frame where the second begins.
    EXPECT_LE(bank->buxAmt, 6);
    EXPECT_EQ(bank->buxLbl->text(), std::to_string(bank->buxAmt));

    // The press gives at least 6, or 150 ticks, and the 90 or so frames after the first second
    // bring about 240, which would be more than 9 bux. The limit holds it at 8.
    RVPlayer::setBux(8);
    hold(*bank, bank->rightBtn.get(), 150);
    EXPECT_EQ(bank->buxAmt, 8);
    // The counter restarts from the shown amount.
    tap(*bank->leftBtn);
    EXPECT_EQ(bank->buxAmt, 7);
}

TEST_F(BankMenuTest, ExchangeAsksTradesAndStartsAgainAtOne) {
    setLocal(2026, 1, 1);
    boot(block(5));
    RVPlayer::setBux(1500);
    const int coins = RVPlayer::coins();
    const int64_t buxGained = RVStats::bux();
    RVBankMenu* bank = openBank();
    ASSERT_EQ(bank->coinsPerBux, 186);
    // Sets the counter directly instead of simulating a very long hold. The update turns ticks
    // into the amount for a held arrow, and a hold that starts now is still in its first second,
    // so no further ticks are added.
    bank->ticks = 1000 * bank->ticksPerBux;
    bank->held = bank->rightBtn.get();
    bank->holdStart = services.clock.secondsSinceLaunch();
    bank->HandleUpdate();
    bank->HandleArrowBtnEnd(bank->rightBtn.get());
    ASSERT_EQ(bank->buxAmt, 1000);

    tap(*bank->exchangeBtn);
    EXPECT_EQ(dialogText(), "Exchange 1,000 of your bux for 186,000 coins?");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"no", "yes"}));
    // Button 0 is no and must leave the balance alone. The amount stays chosen, so the next tap
    // asks the same question.
    answer(0);
    EXPECT_EQ(RVPlayer::bux(), 1500);

    tap(*bank->exchangeBtn);
    answer(1);
    EXPECT_EQ(RVPlayer::bux(), 500);
    EXPECT_EQ(RVPlayer::coins(), coins + 186000);
    // The statistic counts bux gained, so spending them must not change it.
    EXPECT_EQ(RVStats::bux(), buxGained);
    // Spent bux feed the lost-and-found.
    EXPECT_EQ(RVPlayer::lfBux, 1000);
    EXPECT_EQ(dialogText(), "Thanks for banking with us!");
    EXPECT_NE(dialog()->_particleSys, nullptr);
    EXPECT_EQ(bank->buxAmt, 1);
    EXPECT_EQ(bank->buxLbl->text(), "1");
    EXPECT_EQ(bank->coinLbl->text(), "186");
}

TEST_F(BankMenuTest, TooFewBuxAtTheAnswerChangesNothing) {
    boot(block(5));
    RVPlayer::setBux(2);
    RVBankMenu* bank = openBank();
    tap(*bank->rightBtn);
    tap(*bank->exchangeBtn);
    // The balance drops after the question was asked for 2 bux. The amount is checked again at the
    // answer, so the yes is refused with nothing taken, and the chosen 2 stays.
    RVPlayer::setBux(1);
    const int coins = RVPlayer::coins();
    answer(1);
    EXPECT_EQ(dialogText(), "You do not have that many bux to exchange.");
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"continue"});
    EXPECT_EQ(RVPlayer::bux(), 1);
    EXPECT_EQ(RVPlayer::coins(), coins);
    EXPECT_EQ(bank->buxAmt, 2);
}

TEST_F(BankMenuTest, NoBuxNoTradeAndNoThanks) {
    boot(block(5));
    RVPlayer::setBux(0);
    const int coins = RVPlayer::coins();
    const int64_t lf = RVPlayer::lfBux;
    RVBankMenu* bank = openBank();
    tap(*bank->rightBtn);
    ASSERT_EQ(bank->buxAmt, 0);
    // With an amount of 0 the refusal comes straight away, without a question.
    tap(*bank->exchangeBtn);
    EXPECT_EQ(dialogText(), "You do not have that many bux to exchange.");
    answer(0);
    EXPECT_EQ(dialog(), nullptr);
    // Nor when a question for 0 bux is answered "yes".
    auto question = std::make_shared<RVDialog>("", std::string("no,yes"), false, RVDlgEffect::None);
    // Index 1 is yes in the "no,yes" list. Handing the dialog to the handler directly tests the
    // answer, which the button would not lead to with 0 bux.
    question->buttonIdx = 1;
    bank->HandleExchangeDlg(question.get());
    host->step(2);
    EXPECT_NE(dialogText(), "Thanks for banking with us!");
    EXPECT_EQ(RVPlayer::bux(), 0);
    EXPECT_EQ(RVPlayer::coins(), coins);
    EXPECT_EQ(RVPlayer::lfBux, lf);
}

TEST_F(BankMenuTest, GetCoinsOnANotEnoughCoinsDialogOpensTheBank) {
    boot(block(5));
    auto dlg = std::make_shared<RVDialog>("You do not have enough coins to repair the train.",
                                          std::string("Get Coins,OK"), false, RVDlgEffect::None);
    // Connected before the dialog is queued, so the handler is in place when button 0, Get Coins,
    // is pressed.
    dlg->SignalSelection.connect(&RVGame::getCoins);
    RVDialogQueue::addDialog(dlg);
    host->step(2);
    answer(0);
    EXPECT_NE(top<RVBankMenu>(), nullptr);
}

}  // namespace
