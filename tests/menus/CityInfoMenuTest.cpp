/*
 * Checks a city's info menu: the stockyard upgrade paid in bux, the double capacity for VIP
 * players, and the button for a crate on sale at the station. The upgrade tests set the stored
 * capacity and the bux, open the menu, tap and answer the question. The crate tests also need a
 * station page, which is reached by viewing a train and passed to the menu, and they place the
 * crate on that page before the menu opens.
 */
#include "BootedMenusWorld.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVJobInfo.h"
#include "menus/RVCityInfoMenu.h"
#include "screens/RVStationPage.h"
#include "support/Placement.h"
#include "ui/RVButton.h"

class CityInfoMenuTest : public BootedMenusWorld {
protected:
    std::shared_ptr<RVCity> city() { return RVCities::cityWithID(52); }
    // Views train 1 and waits three frames for the page to change. The result is null if another
    // page is current, hence the callers' asserts. The game owns the page, so the pointer holds no
    // share in it.
    RVStationPage* station() {
        RVGame::viewTrain(1);
        step(3);
        return dynamic_cast<RVStationPage*>(game->_currentPage.get());
    }
    // Without a page the menu knows the city but no station, which is enough for the upgrade
    // tests.
    std::shared_ptr<RVCityInfoMenu> open(RVStationPage* page = nullptr) {
        return push<RVCityInfoMenu>(RVCityInfoMenuParams{city(), page});
    }
    void upgrade(RVCityInfoMenu& m) {
        m._upgradeBtn->simulateTap();
        step(3);
    }
};

TEST_F(CityInfoMenuTest, UpgradeAddsFiveSlotsForTenBux) {
    ASSERT_TRUE(city());
    city()->_maxLayovers = 5;
    RVPlayer::setBux(25);
    auto m = open();
    // The expected text goes through an RVLabel too, so whatever the label class does to its text
    // applies to both sides.
    EXPECT_EQ(m->_nameLbl->text(), RVLabel(city()->name + " station").text());
    EXPECT_EQ(m->capacityLbl->text(), "STOCKYARD CAPACITY: 5");
    upgrade(*m);
    EXPECT_EQ(dialogText(),
              "Upgrade the number of cars you can leave in this station's stockyard by 5 for 10 bux?");
    // Forgets earlier sounds, so the building sound found below must come from this purchase.
    services.audio.clear();
    answer(1);
    EXPECT_EQ(RVPlayer::bux(), 15);
    EXPECT_EQ(city()->maxLayovers(), 10);
    EXPECT_EQ(m->capacityLbl->text(), "STOCKYARD CAPACITY: 10");
    EXPECT_NE(std::find(services.audio.effects().begin(), services.audio.effects().end(), "Audio/buildTrack"),
              services.audio.effects().end());
    // Cancelling changes nothing.
    upgrade(*m);
    answer(0);
    EXPECT_EQ(RVPlayer::bux(), 15);
    EXPECT_EQ(city()->maxLayovers(), 10);
}

// The bux note on the upgrade button stands between the word and the price and covers no digit.
TEST_F(CityInfoMenuTest, UpgradePriceIsNotCoveredByItsNote) {
    auto m = open();
    step(2);
    platform::Label& label = *m->_upgradeBtn->label();
    const auto price = placement::trailingNumber(label);
    // The price has two digits, so fewer than two boxes means it was not found, and the overlap
    // check would prove little.
    ASSERT_GE(price.size(), 2u) << label.text();
    platform::Node* note = nullptr;
    for (const auto& child : m->_upgradeBtn->children())
        if (auto* s = dynamic_cast<platform::Sprite*>(child.get());
            s && s->element() && s->element()->name == "bux")
            note = s;
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(placement::covers(*note, price)) << label.text();
    EXPECT_FALSE(placement::covers(*note, placement::glyphBoxes(label)))
        << "nor a letter of " << label.text();
}

TEST_F(CityInfoMenuTest, VipSeesDoubleAndIsOfferedTenSlots) {
    city()->_maxLayovers = 5;
    // The stored value stays single and is doubled for display: 5 shows as 10. The upgrade adds 5
    // to the store at the same price, so the label ends at (5 + 5) * 2 = 20.
    RVPlayer::isVip = true;
    RVPlayer::setBux(10);
    auto m = open();
    EXPECT_EQ(m->capacityLbl->text(), "STOCKYARD CAPACITY: 10");
    upgrade(*m);
    EXPECT_EQ(dialogText(),
              "Upgrade the number of cars you can leave in this station's stockyard by 10 for 10 bux?");
    answer(1);
    EXPECT_EQ(m->capacityLbl->text(), "STOCKYARD CAPACITY: 20");
    EXPECT_EQ(RVPlayer::bux(), 0);
    // The flag is static and not tied to this game object, so it is put back.
    RVPlayer::isVip = false;
}

TEST_F(CityInfoMenuTest, TooFewBuxTellsWhatIsMissing) {
    city()->_maxLayovers = 5;
    // The price is 10, so 3 are missing. As with the licences, the question comes first and the
    // balance is checked after the yes.
    RVPlayer::setBux(7);
    auto m = open();
    upgrade(*m);
    answer(1);
    EXPECT_EQ(dialogText(), "You need 3 more bux to upgrade this stockyard.");
    answer(0);
    EXPECT_EQ(RVPlayer::bux(), 7);
    EXPECT_EQ(city()->maxLayovers(), 5);
}

TEST_F(CityInfoMenuTest, CrateOfferShowsItsPictureAndLeadsToTheStation) {
    RVStationPage* page = station();
    ASSERT_NE(page, nullptr);
    // Removes a crate the station may already have, so the menu is first seen without an offer.
    page->_crate.reset();
    EXPECT_EQ(open(page)->_crateBtn, nullptr);
    menus().dismissAllMenus();

    auto crate = std::make_shared<RVJobInfo>();
    crate->jobType = RVJobType::SpecialCrate;
    page->_crate = crate;
    auto m = open(page);
    ASSERT_NE(m->_crateBtn, nullptr);
    EXPECT_EQ(m->_crateBtn->sprite()->element()->name, "specialcrate_small");
    EXPECT_EQ(m->_itemsLbl->text(), RVLabel("Items for purchase in " + city()->name + ":").text());
    // y points up, so the button sits below its heading.
    EXPECT_LT(m->_crateBtn->y(), m->_itemsLbl->y());
    m->_crateBtn->simulateTap();
    step(3);
    EXPECT_EQ(menus().children().size(), 0u);
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // text and leaves the rest open.
    EXPECT_EQ(dialogText().rfind("Purchase a special crate for ", 0), 0u);
}

TEST_F(CityInfoMenuTest, Screenshot) {
    RVStationPage* page = station();
    ASSERT_NE(page, nullptr);
    auto crate = std::make_shared<RVJobInfo>();
    // An ordinary crate this time, so the picture shows the other kind of offer.
    crate->jobType = RVJobType::Crate;
    page->_crate = crate;
    open(page);
    EXPECT_TRUE(saveShot("cityinfo"));
}
