// Long texts stay inside their boxes at the stage sizes of 960x720, 1280x720 and 1680x720 windows: the
// notices that name a file in a long data folder, a typed friend code, a long friend name.
#include <algorithm>
#include <string>
#include <vector>

#include "RootWorld.h"
#include "core/model/RVFriend.h"
#include "menus/RVFriendList.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"

namespace {

// The stage is half the window in each direction: a window of 960x720 pixels has a stage of 480 x
// 360. The name is the window's, for the trace.
struct Size {
    int w, h;
    const char* name;
};
// Keep the narrowest first: the friend name test takes the first entry as the screen on which the
// name is sure to be cut.
const Size kSizes[] = {{480, 360, "960x720"}, {640, 360, "1280x720"}, {840, 360, "1680x720"}};

// 58 characters.
const std::string kDataFolder = "/home/someone-with-a-long-name/.local/share/railvane-saves";

using platform::Rect;

// Two opposite corners are converted and then put in order, so a mirrored node still gives a
// positive size: corners (10, 5) and (4, 9) give x 4, y 5 and 6 x 4. Two corners are not enough
// for a node at a slant.
Rect globalRect(const platform::Node& node, const Rect& local) {
    const platform::Vec2 a = node.localToGlobal({local.x, local.y});
    const platform::Vec2 b = node.localToGlobal({local.x + local.width, local.y + local.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}
Rect boxOf(const RVDialog& d) {
    // The background's origin is its centre, so a box of 200 x 100 runs from (-100, -50) in its
    // own coordinates.
    const float w = d._bg->width(), h = d._bg->height();
    return globalRect(*d._bg, {-w / 2, -h / 2, w, h});
}
Rect textOf(const platform::Label& l) { return globalRect(l, l.textRect()); }
Rect textOf(const RVLabel& l) { return textOf(*l.mainLabel); }
// The margin narrows the outer box on all four sides: from 0 to 100 with a margin of 4, the inner
// one may run from 4 to 96. The 0.01 forgives rounding in the conversions.
bool inside(const Rect& outer, const Rect& inner, float margin = 0) {
    return inner.x >= outer.x + margin - 0.01f && inner.y >= outer.y + margin - 0.01f &&
           inner.x + inner.width <= outer.x + outer.width - margin + 0.01f &&
           inner.y + inner.height <= outer.y + outer.height - margin + 0.01f;
}
std::string show(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

class TextFit : public RootWorld {
protected:
    void restart(const Size& s, const std::optional<std::string>& stored) {
        // The old game is stopped before the preferences are cleared, so that nothing it writes on
        // its way out can end up in the new start.
        stop();
        resetGameState();
        KWAdManager::Reset();
        services.prefs.clear();
        // Has to be set before the start, which is when the notices naming the folder come up.
        services.device.data = kDataFolder;
        start(stored, true, s.w, s.h);
        settle(20);
    }
    // The origin is the middle of the screen: 480 x 360 runs from -240 to 240 and from -180 to
    // 180.
    Rect screenRect() const {
        const auto& sc = scene->screen();
        return {-sc.halfWidth(), -sc.halfHeight(), sc.width(), sc.height()};
    }
    // The dialog on screen, popped in.
    RVDialog* shown() {
        // A dialog still growing would measure too small and pass wrongly. The wait is bounded,
        // and the result is null if no dialog came, so callers check it.
        host->stepUntil([] { return dialog() && dialog()->scaleX() >= 1 && dialog()->alpha() >= 1; }, 120);
        settle(60);
        return dialog();
    }
};

}  // namespace

TEST_F(TextFit, NoticesNamingAFileInALongDataFolderWrapInsideTheirBox) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.name);
        // Set anew for each size and before the restart, because the start is what shows it.
        RVGame::storeNotice = "The save file was damaged. It is kept as " + kDataFolder +
                              "/prefs.sqlite.damaged-1. The saved game it still held was copied out of it.";
        // The broken block adds a second notice to the one set above; the loop expects them in
        // this order, the second after the first is answered.
        restart(s, std::string("[x]broken"));
        for (const char* start : {"The save file was damaged.", "Your saved game could not be read"}) {
            RVDialog* d = shown();
            ASSERT_NE(d, nullptr);
            // Searching backwards from position 0 can only match at the very beginning, so this
            // means "starts with".
            ASSERT_EQ(d->_msg.rfind(start, 0), 0u) << d->_msg;
            const Rect box = boxOf(*d), text = textOf(*d->_msgLbl);
            EXPECT_TRUE(inside(screenRect(), box)) << show(box);
            EXPECT_TRUE(inside(box, text, 4)) << "text " << show(text) << " box " << show(box) << "\n"
                                              << d->_msgLbl->text();
            const Rect button =
                globalRect(*d->_buttons[0]->sprite(), d->_buttons[0]->sprite()->textureRect());
            // Inside the box is not enough, as the text could still run over the button; in y it
            // has to begin past the button's far edge.
            EXPECT_GT(text.y, button.y + button.height) << d->_msgLbl->text();
            // Broken where it must be, nothing lost: the path is there in one piece once the breaks go.
            std::string joined;
            for (char c : d->_msgLbl->text())
                if (c != '\n' && c != ' ') joined += c;
            EXPECT_NE(joined.find(kDataFolder + "/prefs.sqlite"), std::string::npos) << d->_msgLbl->text();
            // No word a line: the first line holds several.
            const std::string firstLine = d->_msgLbl->text().substr(0, d->_msgLbl->text().find('\n'));
            // Three spaces mean at least four words.
            EXPECT_GE(std::count(firstLine.begin(), firstLine.end(), ' '), 3) << d->_msgLbl->text();
            answer(0);
        }
    }
}

TEST_F(TextFit, ATypedFriendCodeStaysInsideItsDialog) {
    for (const bool handheld : {false, true}) {
        for (const Size& s : kSizes) {
            SCOPED_TRACE(std::string(s.name) + (handheld ? " handheld" : " desktop"));
            restart(s, storedBlock(false));
            TouchScreenKeyboard::handheldOverride = handheld;
            auto list = std::make_shared<RVFriendList>();
            game->menuContainer->addMenu(list, true);
            settle();
            // This row opens the dialog with the text field.
            list->itemClicked(list->_list->itemAtIndex(1), {0, 0});
            RVDialog* d = shown();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->hasTextField());
            // The two ways in differ: a handheld's keyboard holds the whole text at once, a
            // desktop sends typed characters. Both have to end at the same limit.
            if (handheld)
                TouchScreenKeyboard::current()->text = std::string(60, 'w');
            else
                host->type(std::string(60, 'w'));
            settle(60);
            // 60 letters go in and 42 stay, so the fit below is measured with the longest text the
            // field takes, in a wide letter.
            EXPECT_EQ(d->inputText(), std::string(42, 'w'));
            const Rect box = boxOf(*d);
            const Rect field = globalRect(*d->inputbg->sprite(), d->inputbg->sprite()->textureRect());
            const Rect text = textOf(*d->_inputLbl);
            EXPECT_TRUE(inside(screenRect(), box)) << "the dialog leaves the screen: " << show(box);
            EXPECT_TRUE(inside(box, field, 4)) << "field " << show(field) << " box " << show(box);
            EXPECT_TRUE(inside(field, text)) << "text " << show(text) << " field " << show(field);
            if (!handheld) {
                EXPECT_FLOAT_EQ(d->y(), 0) << "no keyboard to make room for";
            }
            // Closes the dialog before the next size starts.
            d->HandleBackBtn();
            settle();
        }
    }
}

TEST_F(TextFit, ALongFriendNameEndsBeforeTheEditButton) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.name);
        restart(s, storedBlock(false));
        const std::string longest(42, 'W');  // as many as the name field takes
        // Set before the list is made, so that it has a row for this friend. The full label is the
        // 42 letters and " - (C3)", 49 characters.
        RVPlayer::friends = {{longest, "C3"}};
        auto list = std::make_shared<RVFriendList>();
        game->menuContainer->addMenu(list, true);
        settle();
        RVListItem* row = list->_list->itemAtIndex(2);
        const platform::Label* name = nullptr;
        const RVButton* edit = nullptr;
        // The row's parts are found by their type, as it has no names for them here; either
        // pointer stays null if its part is absent, which the check after the loop catches.
        for (const auto& c : row->children()) {
            if (auto* l = dynamic_cast<const platform::Label*>(c.get())) name = l;
            if (auto* b = dynamic_cast<const RVButton*>(c.get())) edit = b;
        }
        ASSERT_TRUE(name && edit);
        const Rect text = textOf(*name);
        const Rect button = globalRect(*edit->sprite(), edit->sprite()->textureRect());
        EXPECT_LT(text.x + text.width, button.x) << name->text();
        EXPECT_TRUE(inside(screenRect(), text)) << show(text);
        // Cut with a mark where it does not fit (it never does on the narrowest screen), whole where it does.
        const bool cut = name->text() != longest + " - (C3)";
        // On the narrowest screen the mark is demanded even if the text is whole, so a name that
        // wrongly fits there fails. On wider ones it is demanded only of a text that was changed.
        if (cut || s.w == kSizes[0].w) {
            EXPECT_EQ(name->text().substr(name->text().size() - 3), "...") << name->text();
            EXPECT_EQ(name->text().rfind("WWW", 0), 0u);
        }
        // The list of friends is shared state and would otherwise outlast this size.
        RVPlayer::friends.clear();
    }
}
