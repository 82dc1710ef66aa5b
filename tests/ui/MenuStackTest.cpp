/*
 * Opens menus in an RVMenuContainer and checks that the menu stack, the container's children, the
 * close button and the goBack bindings on SignalClose stay in step. Menus go in through addMenu
 * and come out one by one through goBack, by a close signal that reaches every binding, or
 * together through dismissAllMenus. The stack is read through static calls on RVMenuContainer, the
 * bindings through the recording shell.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "support/RecordingShell.h"
#include "ui/RVButton.h"
#include "ui/RVMenu.h"
#include "ui/RVMenuContainer.h"

namespace {

class MenuStackTest : public UiTest {
protected:
    MenuStackTest() { container = fx.stage().addChild(std::make_shared<RVMenuContainer>()); }
    std::shared_ptr<RVMenu> push() {
        auto m = std::make_shared<RVMenu>();
        container->addMenu(m, true);
        return m;
    }
    // Counts how often goBack is bound for this container. Each open menu adds one binding, so
    // three menus give 3.
    int goBackSubscriptions() const {
        return shell.SignalClose.count(container.get(), &RVMenuContainer::goBack);
    }

    RecordingShell shell;  // the close button, its mode and its signal
    std::shared_ptr<RVMenuContainer> container;
};

}  // namespace

TEST_F(MenuStackTest, OneCloseTapClosesEveryOpenMenu) {
    auto a = push();
    auto b = push();
    auto c = push();
    EXPECT_TRUE(shell.isShowingClose());
    EXPECT_EQ(RVMenuContainer::topMenu(), c.get());
    EXPECT_EQ(container->numChildren(), 3);
    EXPECT_EQ(goBackSubscriptions(), 3);

    shell.closeAll();
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_EQ(container->numChildren(), 0);
    EXPECT_FALSE(shell.isShowingClose());
    EXPECT_FALSE(a->onStage() || b->onStage() || c->onStage());
    EXPECT_EQ(goBackSubscriptions(), 0) << "each menu gave its binding back";

    // Again with one menu: it closes, and nothing is left bound.
    auto d = push();
    shell.closeAll();
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_FALSE(d->onStage());
    EXPECT_FALSE(shell.isShowingClose());
    EXPECT_EQ(goBackSubscriptions(), 0);
}

TEST_F(MenuStackTest, DirectGoBackCallsPopOneMenuEach) {
    push();
    auto top = push();
    container->goBack(nullptr);
    EXPECT_EQ(RVMenuContainer::menus().size(), 1u);
    EXPECT_TRUE(shell.isShowingClose());
    container->goBack(nullptr);
    EXPECT_FALSE(shell.isShowingClose());
    EXPECT_EQ(goBackSubscriptions(), 0);
    container->goBack(nullptr);  // empty: nothing
    EXPECT_EQ(goBackSubscriptions(), 0);
}

// The display tree and the menu stack are separate: removeChild changes only the first, so the
// menu still needs a close to leave the stack.
TEST_F(MenuStackTest, AMenuTakenOffAsAPlainChildStaysOnTheStack) {
    auto a = push();
    container->removeChild(a.get());
    EXPECT_EQ(RVMenuContainer::topMenu(), a.get());
    shell.closeAll();
    EXPECT_EQ(RVMenuContainer::topMenu(), nullptr);
    EXPECT_FALSE(shell.isShowingClose());
}

TEST_F(MenuStackTest, DismissAllLeavesTheHudAsItWas) {
    push();
    push();
    push();
    container->dismissAllMenus();
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_EQ(container->numChildren(), 0);
    // Unlike the last goBack, dismissAllMenus does not hide the close button.
    EXPECT_TRUE(shell.isShowingClose());
    EXPECT_EQ(goBackSubscriptions(), 0) << "the menus took their bindings with them";
}

TEST_F(MenuStackTest, AnOpenMenuSwallowsTouchesMeantForWhatIsBelow) {
    // Index 0 puts the button beneath the container, so an open menu lies over it.
    auto below = fx.stage().addChildAt(std::make_shared<RVButton>("KW_dialog_button"), 0);
    int taps = 0;
    below->SignalRelease.connect([&](RVButton*) { ++taps; });
    auto menu = push();
    auto own = menu->addChild(std::make_shared<RVButton>("menu_close"));
    own->setPosition(100, 0);
    int ownTaps = 0;
    own->SignalRelease.connect([&](RVButton*) { ++ownTaps; });
    fx.tap({0, 0});
    fx.tap({100, 0});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(ownTaps, 1);
    container->goBack(nullptr);
    // The same tap now arrives, which shows that the menu, not the position, held back the earlier
    // one.
    fx.tap({0, 0});
    EXPECT_EQ(taps, 1);
}
