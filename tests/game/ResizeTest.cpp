// The window changing size while the game runs: the scale follows the start-up rule, the screens that
// are up lay themselves out again in place (the same objects, the same state), and every control stays
// on the screen and answers.
#include <functional>
#include <map>
#include <vector>

#include "RootWorld.h"
#include "menus/RVMainMenu.h"
#include "platform/scene/Label.h"
#include "platform/scene/RenderList.h"
#include "screens/RVTrainSwitcher.h"
#include "ui/RVButton.h"
#include "ui/RVList.h"
#include "ui/RVMenuContainer.h"
#include "views/RVHudPage.h"

namespace {

struct Size {
    int w, h;
};
// Round the sizes the desktop window allows, ending where it began.
const Size kTour[] = {{1280, 720}, {960, 720}, {1680, 720}, {1280, 560}, {1280, 720}};

// Every node shown below `root` (hidden subtrees left out).
void shownNodes(platform::Node& root, std::vector<platform::Node*>& out) {
    if (!root.visible()) return;
    out.push_back(&root);
    if (auto* c = dynamic_cast<platform::Container*>(&root))
        for (const auto& child : c->children()) shownNodes(*child, out);
}

bool inside(const platform::Rect& r, float hw, float hh) {
    constexpr float e = 0.01f;
    return r.x >= -hw - e && r.x + r.width <= hw + e && r.y >= -hh - e && r.y + r.height <= hh + e;
}

// Global positions of everything under the node, in drawing order.
std::vector<platform::Vec2> positions(platform::Node& root) {
    std::vector<platform::Node*> nodes;
    shownNodes(root, nodes);
    std::vector<platform::Vec2> out;
    for (auto* n : nodes) out.push_back(n->localToGlobal({0, 0}));
    return out;
}

}  // namespace

class Resize : public RootWorld {
protected:
    void SetUp() override {
        boot(storedBlock(false));
        settle();
    }
    float hw() const { return scene->screen().halfWidth(); }
    float hh() const { return scene->screen().halfHeight(); }

    // Every button and text label under the node lies on the screen (lists' rows may scroll off).
    void expectOnScreen(platform::Node& root, const char* what, const Size& s) {
        std::vector<platform::Node*> nodes;
        shownNodes(root, nodes);
        int checked = 0;
        for (auto* n : nodes) {
            const bool isLabel = dynamic_cast<platform::Label*>(n) != nullptr;
            if (!isLabel && !dynamic_cast<RVButton*>(n)) continue;
            if (isLabel && static_cast<platform::Label*>(n)->text().empty()) continue;
            bool inList = false;
            for (auto* p = n->parent(); p; p = p->parent()) inList |= dynamic_cast<RVList*>(p) != nullptr;
            if (inList) continue;
            const auto b = platform::drawnBounds(*n);
            if (!b) continue;
            ++checked;
            EXPECT_TRUE(inside(*b, hw(), hh()))
                << what << " at " << s.w << "x" << s.h << ": "
                << (isLabel ? "label \"" + static_cast<platform::Label*>(n)->text() + "\""
                            : std::string("a button"))
                << " spans x " << b->x << ".." << b->x + b->width << ", y " << b->y << ".."
                << b->y + b->height;
        }
        EXPECT_GT(checked, 0) << what;
    }
};

TEST_F(Resize, ScaleAndHudFollowTheWindowAndTheMenuStaysReachable) {
    RVHudPage* hud = game->gameHud.get();
    platform::Node* page = game->_currentPage.get();
    ASSERT_NE(page, nullptr);
    for (const Size& s : kTour) {
        host->resize(s.w, s.h);
        settle(2);
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        EXPECT_EQ(scene->screen().displayScale(), RVGame::DisplayScaleFor(std::min(s.w, s.h)));
        EXPECT_EQ(game->gameHud.get(), hud) << "the HUD is laid out, not rebuilt";
        EXPECT_EQ(game->_currentPage.get(), page) << "the page is laid out, not rebuilt";

        // The bar sits where a HUD built at this size puts it.
        EXPECT_FLOAT_EQ(hud->_bottomBar->width(), scene->screen().width());
        EXPECT_NEAR(hud->_bottomBar->y(), 7 - hh(), 1e-3);
        auto& menu = *hud->_menuButton;
        EXPECT_NEAR(menu.x(), hw() - menu.width() / 2 - 4, 1e-3);
        EXPECT_NEAR(menu.y(), hud->_bottomBar->y() + 19, 1e-3);
        EXPECT_NEAR(hud->_mapButton->x(), hw() - menu.width() - hud->_mapButton->width() / 1.8f - 4, 1e-3);
        EXPECT_NEAR(hud->_closeButton->x(), hw() - hud->_closeButton->width() / 2 - 4, 1e-3);
        EXPECT_NEAR(hud->_crateLbl->x(), 20 - hw(), 1e-3);
        // The offer button keeps clear of the train switcher's bar and arrows (on a 4:3 screen it goes
        // below).
        const auto offer = platform::drawnBounds(*hud->_offerBtn);
        ASSERT_TRUE(offer);
        if (offer->y + offer->height > hh() - RVTrainSwitcher::barHeight)
            EXPECT_GE(offer->x, RVTrainSwitcher::barReach) << "the offer button covers the next-train arrow";
        else
            EXPECT_LT(s.w * 3, s.h * 4 + 1) << "below the bar although the top row has room";

        expectOnScreen(*hud, "the HUD", s);
        expectOnScreen(*page, "the page", s);

        // A tap on the menu button opens the main menu, and its labels are on the screen too.
        const platform::Vec2 at = menu.localToGlobal({0, 0});
        host->tapStage(at.x, at.y);
        settle(3);
        ASSERT_NE(dynamic_cast<RVMainMenu*>(RVMenuContainer::topMenu()), nullptr)
            << "the menu button answers";
        expectOnScreen(*RVMenuContainer::topMenu(), "the main menu", s);
        const platform::Vec2 close = hud->_closeButton->localToGlobal({0, 0});
        host->tapStage(close.x, close.y);
        settle(3);
        EXPECT_TRUE(RVMenuContainer::menus().empty()) << "the close button answers";
    }
}

TEST_F(Resize, AnOpenMenuIsLaidOutInPlaceAndComesBackExactly) {
    game->gameHud->menuButton(nullptr);
    settle();
    RVMenu* menu = RVMenuContainer::topMenu();
    ASSERT_NE(menu, nullptr);
    host->resize(1280, 720);
    settle(2);
    const auto before = positions(*menu);
    const auto hudBefore = positions(*game->gameHud);
    for (const Size& s : kTour) {
        host->resize(s.w, s.h);
        settle(2);
        ASSERT_EQ(RVMenuContainer::topMenu(), menu) << "the menu is not rebuilt";
        expectOnScreen(*menu, "the open main menu", s);
    }
    const auto after = positions(*menu);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3) << "node " << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3) << "node " << i;
    }
    const auto hudAfter = positions(*game->gameHud);
    ASSERT_EQ(hudAfter.size(), hudBefore.size());
    for (size_t i = 0; i < hudBefore.size(); ++i)
        EXPECT_NEAR(hudAfter[i].x, hudBefore[i].x, 1e-3) << "HUD node " << i;
}
