/*
 * Checks how screens are built by id and how the current shell is swapped. RVScreenRegistry stores
 * a builder per screen id along with the parameter type it expects, and make returns null unless
 * both match. RVShell::install replaces the current shell and hands back the previous one for
 * restoring.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/RVMenu.h"
#include "ui/RVScreenRegistry.h"
#include "ui/RVShell.h"

namespace {

class TitledMenu : public RVMenu {
public:
    explicit TitledMenu(std::string t) : title(std::move(t)) {}
    std::string title;
};

struct TitledParams {
    static constexpr RVScreenId id = RVScreenId::TrainsList;
    std::string title;
};
// Shares its id with TitledParams, so only the parameter type can tell the two apart.
struct OtherParams {
    static constexpr RVScreenId id = RVScreenId::TrainsList;
};

}  // namespace

// A screen is made from the parameters it was registered with, and from nothing else.
TEST(ScreenRegistry, MakesEachScreenFromItsOwnParameters) {
    RVScreenRegistry screens;
    screens.add<TitledParams>([](const TitledParams& p) { return std::make_shared<TitledMenu>(p.title); });
    screens.add(RVScreenId::BankMenu, [] { return std::make_shared<TitledMenu>("bank"); });

    const TitledParams params{"3 railroads"};
    auto made = std::dynamic_pointer_cast<TitledMenu>(screens.make(params.id, &params, typeid(TitledParams)));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title, "3 railroads");
    // A null pointer with typeid(void) is how a caller says that it passes no parameters.
    auto bank =
        std::dynamic_pointer_cast<TitledMenu>(screens.make(RVScreenId::BankMenu, nullptr, typeid(void)));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->title, "bank");

    const OtherParams other;
    // The pointer is untyped, so the type has to be compared before the builder runs; otherwise it
    // would read a title from an object that has none.
    EXPECT_EQ(screens.make(other.id, &other, typeid(OtherParams)), nullptr) << "another parameter type";
    EXPECT_EQ(screens.make(RVScreenId::TrainsList, nullptr, typeid(void)), nullptr) << "no parameters";
    EXPECT_EQ(screens.make(RVScreenId::BankMenu, &params, typeid(TitledParams)), nullptr);
    EXPECT_EQ(screens.make(RVScreenId::MainMenu, nullptr, typeid(void)), nullptr) << "never registered";
}

// Without an installed shell the null one answers; an installed one is current until it is taken back.
TEST(Shell, TheNullShellStandsInUntilOneIsInstalled) {
    RVShell& none = RVShell::current();
    EXPECT_EQ(none.bottomInset(), 0);
    EXPECT_EQ(none.closeSignal(), nullptr);
    EXPECT_EQ(none.open(RVScreenId::MainMenu), nullptr);
    EXPECT_FALSE(none.isMapShowing());

    struct Inset : RVNullShell {
        float bottomInset() const override { return 14; }
    } inset;
    // The shell is a local object, so the previous one must be put back before this scope ends.
    RVShell* before = RVShell::install(&inset);
    EXPECT_EQ(&shell(), &inset);
    EXPECT_EQ(shell().bottomInset(), 14);
    RVShell::install(before);
    EXPECT_EQ(&shell(), &none);
}
