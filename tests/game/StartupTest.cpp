/*
 * Boots the game on assets, saves and stores that are damaged, refused or held, and checks what
 * the player is told and what stays in the preferences. The fixture keeps a scratch tree of links
 * to the shipped assets, in which a test spoils one file before the boot. A test first arranges
 * the resources and preferences, then boots, lets frames pass, and looks at the failure text, the
 * dialogs and the stored rows. Tests that start several times drop the running game and the global
 * state in between, since both would otherwise carry over.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "RootWorld.h"
#include "core/StringExtension.h"
#include "platform/FileResources.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error: the stream copy then inserts
// nothing.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// The first bytes of a PNG file: what a text resource holds when the wrong file was copied over it.
std::string pngBytes() {
    // The length has to be given: the bytes hold zeros, and a string built from the bare literal
    // would end at the first of them, after 8 bytes.
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06", 24);
}

// Replaces the n-th line (1-based) of a table.
std::string withLine(const std::string& table, int n, const std::string& line) {
    std::stringstream in(table);
    std::string out, l;
    for (int i = 1; std::getline(in, l); ++i) out += (i == n ? line : l) + "\n";
    return out;
}

}  // namespace

// Runs the start on a private asset tree, so that a file can be broken without touching the
// shipped one.
class Startup : public RootWorld {
protected:
    // The process id keeps test programs that run side by side out of each other's tree.
    fs::path root = fs::path(RV_BINARY_DIR) / "tmp" / ("startup-" + std::to_string(::getpid()));

    // A run that was cut short may have left a tree under the same process id, and making a link
    // where one exists throws.
    Startup() { fs::remove_all(root); }
    ~Startup() override { fs::remove_all(root); }

    // The game's assets as links, with one file changed by edit (given its text) or, with no edit, gone.
    void damage(const std::string& relative,
                const std::function<std::string(const std::string&)>& edit = {}) {
        // Call it before the boot and on an empty root. The links spare copying the assets; only
        // the edited file becomes a real one.
        const fs::path assets = platform::FileResources::defaultRoot();
        // The walk gives a folder before what is in it, so the folder is there when its links are
        // made.
        for (const auto& e : fs::recursive_directory_iterator(assets)) {
            const fs::path to = root / fs::relative(e.path(), assets);
            if (e.is_directory())
                fs::create_directories(to);
            else
                fs::create_symlink(e.path(), to);
        }
        const fs::path target = root / relative;
        // Read through the link, so this has to come before the link is removed.
        const std::string original = readFile(target);
        // Removes the link, not the asset behind it. Without this step the write below would
        // follow the link and overwrite the shipped file.
        fs::remove(target);
        if (edit) writeFile(target, edit(original));
        services.resources = platform::FileResources(root);
    }

    // No failure reads as empty text, so one string serves both kinds of check: equal to "" for a
    // good start, or holding the expected words for a bad one.
    std::string failure() const { return game->startupFailure().value_or(""); }
};

// Each case spoils one asset under a good save. The start has to fail with words that name the
// asset, ask the host to quit, and leave the stored game as it was.
TEST_F(Startup, AMissingOrBrokenAssetEndsTheStartByNameAndTouchesNoSave) {
    struct Case {
        const char* file;
        std::function<std::string(const std::string&)> edit;  // none: the file is gone
        std::string named;
    };
    // Lines of a shipped file: a line added at its end is the next one.
    const auto lines = [](const char* file) {
        // Counts newlines, which equals the number of lines as long as the file ends in one.
        const std::string t = readFile(platform::FileResources::defaultRoot() / file);
        return int(std::count(t.begin(), t.end(), '\n'));
    };
    const std::string shortEvent = "Text/events line " + std::to_string(lines("Text/events.txt") + 2) + ":";
    const std::string addedEvent = "Text/events line " + std::to_string(lines("Text/events.txt") + 3) + ":";
    const std::string addedMessage =
        "Text/breakdown line " + std::to_string(lines("Text/breakdown.txt") + 1) + ":";
    // The last field of a case is only a part of the expected message, so the rest of the wording
    // may change freely. An edit gets the shipped text and returns the whole new one.
    const Case cases[] = {
        {"Text/cars.txt", {}, "Text/cars: is missing"},
        {"Text/cars.txt", [](const std::string& t) { return withLine(t, 3, "2,Coal,f,car_coal,,y"); },
         "Text/cars line 3:"},
        {"Text/engines.txt", {}, "Text/engines: is missing"},
        {"Text/engines.txt",
         [](const std::string& t) {
             return withLine(
                 t, 2, "1,Cherry Steamer,1,5,fast,0,-28x54,smoke_steam,chug_steam,22x22,steam,400,1,2,1,0");
         },
         "Text/engines line 2:"},
        {"Text/cities.txt",
         [](const std::string& t) { return withLine(t, 4, "3,Europe,Nowhere,x,1,2,3,4,5"); },
         "Text/cities line 4:"},
        {"Text/tracks.txt", {}, "Text/tracks: is missing"},
        {"Text/defblock.txt", {}, "Text/defblock: is missing"},
        {"Text/defblock.txt", [](const std::string&) { return std::string("[x]2500[x]"); },
         "Text/defblock: the new-game block does not read"},
        {"Atlases/game.png", {}, "Atlases/game: is missing"},
        {"Atlases/silkscreen.fnt", {}, "Atlases/silkscreen: is missing"},
        {"Images/mapbig.png", {}, "Images/mapbig: is missing"},
        {"Text/events.txt", {}, "Text/events: is missing"},
        {"Text/events.txt", [](const std::string&) { return pngBytes(); }, "Text/events line 1:"},
        {"Text/events.txt", [](const std::string& t) { return t + "---\nA fair in %c!\nfive\nin\n\n"; },
         addedEvent},
        {"Text/events.txt", [](const std::string& t) { return "A fair in %c!\n777\nout\n\n---\n" + t; },
         "Text/events line 2:"},
        {"Text/events.txt", [](const std::string& t) { return t + "---\nA fair in %c!\n5\nout"; },
         shortEvent},
        {"Text/events.txt", [](const std::string&) { return std::string("---\n---\n"); },
         "Text/events: holds no"},
        {"Text/breakdown.txt", {}, "Text/breakdown: is missing"},
        {"Text/breakdown.txt", [](const std::string&) { return pngBytes(); }, "Text/breakdown line 1:"},
        {"Text/breakdown.txt", [](const std::string& t) { return t + "%t ran out of\x01 steam\n"; },
         addedMessage},
        {"Text/breakdown.txt", [](const std::string&) { return std::string("\n\n"); },
         "Text/breakdown: holds no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.named);
        game.reset();
        host.reset();
        scene.reset();
        // Both caches are shared by the whole process. A picture or font loaded for one case could
        // stand in for the file that the next case removes.
        platform::TextureCache::instance().clear();
        platform::Fonts::instance().clear();
        resetGameState();
        // The links of the case before have to go, or making them again would throw.
        fs::remove_all(root);
        services.prefs.clear();
        // Back to the shipped assets: the case before left the resources on the tree just removed.
        services.resources = platform::FileResources();
        // Made while the assets are still whole, so that the asset is the one thing wrong at the
        // boot.
        const std::string save = storedBlock(false);
        damage(c.file, c.edit);
        boot(save);
        // Taken after the boot, so it is the pause alone that may add or change nothing. The save
        // itself is compared below with the text handed to the boot.
        const auto before = services.prefs.values();
        EXPECT_NE(failure().find(c.named), std::string::npos) << failure();
        EXPECT_TRUE(host->quitRequested());
        host->pauseApp(true);  // the end of the program: nothing may be saved over the stored game
        EXPECT_EQ(services.prefs.values(), before);
        EXPECT_EQ(services.prefs.getString("RVBLOCK"), save);
        // A broken asset must not be mistaken for a broken save, which would be moved to this key.
        EXPECT_FALSE(services.prefs.hasKey("RVBLOCK_unreadable"));
    }
}

// A save that does not open is moved to a key of its own with its type kept, a new game starts,
// and one notice names that key. A key already taken is not overwritten; a number is added to the
// new one.
TEST_F(Startup, StoredSavesThatDoNotOpenAreSetAsideAsStoredAndThePlayerIsToldOnce) {
    struct Case {
        const char* name;
        std::function<void(platform::testing::MemoryPreferences&)> store;
    };
    // The same tag opens and closes the section, so the first and the last "[trains]" bound it,
    // and 8 is the tag's length. "a[trains]x[trains]b" becomes
    // "a[trains][tcount]0[tcount][trains]b": a block that is well formed but has no train.
    const std::string noTrain = [&] {
        std::string b = storedBlock(false);
        const auto from = b.find("[trains]");
        const auto to = b.rfind("[trains]") + 8;
        return b.substr(0, from) + "[trains][tcount]0[tcount][trains]" + b.substr(to);
    }();
    const Case cases[] = {
        {"text that is no save", [](auto& p) { p.setString("RVBLOCK", "[x]broken"); }},
        {"a row that is not text", [](auto& p) { p.setInt("RVBLOCK", 45); }},
        {"a save without a train", [&](auto& p) { p.setString("RVBLOCK", noTrain); }},
        {"a second unreadable save",
         [](auto& p) {
             p.setString("RVBLOCK_unreadable", "first");
             p.setString("RVBLOCK", "[x]again");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.reset();
        host.reset();
        scene.reset();
        resetGameState();
        services.prefs.clear();
        c.store(services.prefs);
        // Both this value and the flag below are read before the boot, because the boot removes
        // the one key and creates the other. The value keeps its type, so the case that stores the
        // number 45 must find a number again.
        const auto stored = services.prefs.values().at("RVBLOCK");
        const bool second = services.prefs.hasKey("RVBLOCK_unreadable");
        const char* keptAs = second ? "RVBLOCK_unreadable1" : "RVBLOCK_unreadable";
        boot();
        EXPECT_EQ(failure(), "");
        // Stops here when the key is absent, as the lookup on the next line would throw.
        ASSERT_TRUE(services.prefs.values().count(keptAs));
        EXPECT_EQ(services.prefs.values().at(keptAs), stored) << "kept as it was stored, type and all";
        if (second) {
            EXPECT_EQ(services.prefs.getString("RVBLOCK_unreadable"), "first");
        }
        EXPECT_FALSE(services.prefs.hasKey("RVBLOCK"));
        EXPECT_EQ(std::to_string(RVPlayer::coins()), StringExtension::GetBlock(newGameBlock(), "c"))
            << "the new game";
        // The notice may be on screen already or still in the queue, so both places are added up:
        // exactly one dialog in all.
        ASSERT_EQ(RVDialogQueue::waitingDialogs().size() + (dialog() ? 1 : 0), 1u);
        const RVDialog* told = dialog() ? dialog() : RVDialogQueue::waitingDialogs().front().get();
        // The quotes are part of the search. Without them a notice naming "RVBLOCK_unreadable1"
        // would also pass for "RVBLOCK_unreadable".
        EXPECT_NE(told->_msg.find(std::string("\"") + keptAs + "\""), std::string::npos) << told->_msg;
        // The new game's first banner makes way for the notice, which would be unanswerable under
        // it, and comes back once it is read.
        settle();
        EXPECT_EQ(RVTutorial::_currentTutorial, nullptr);
        answer(0);
        ASSERT_NE(RVTutorial::_currentTutorial, nullptr);
        EXPECT_EQ(RVTutorial::_currentTutorial->step, RVTutorialStep::Step1);
        EXPECT_EQ(dialog(), nullptr);
    }
    // The next start reads the new game (had it been saved) and tells nothing more.
    game.reset();
    host.reset();
    scene.reset();
    resetGameState();
    // The preferences are not cleared this time: the saves set aside by the last case are still
    // there, and their presence alone must not bring the notice back.
    boot();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(RVDialogQueue::waitingDialogs().empty());
}

TEST_F(Startup, ASaveThatCannotBeCopiedAsideIsLeftAndTheStartEnds) {
    services.prefs.setString("RVBLOCK", "[x]broken");
    // Set before the boot, so it is the copy to the other key that fails. The original must then
    // stay, being the only copy.
    services.prefs.failWrites("the disk is full");
    boot();
    EXPECT_NE(failure().find("cannot be set aside (the disk is full)"), std::string::npos) << failure();
    EXPECT_EQ(services.prefs.getString("RVBLOCK"), "[x]broken");
    EXPECT_FALSE(services.prefs.hasKey("RVBLOCK_unreadable"));
}

// A failing save is told once for each spell of failure, not once for each write. The game itself
// goes on meanwhile with its coins unchanged.
TEST_F(Startup, AStoreThatRefusesWritesIsToldOncePlayGoesOnAndWritesAreRetried) {
    boot(storedBlock(false));
    settle();
    ASSERT_EQ(dialog(), nullptr);
    // Begins only after a good start, so the fault meets a game already in play.
    services.prefs.failWrites("the disk is full");
    const int coins = RVPlayer::coins();
    game->leaveGame();
    settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(
        dialogText(),
        "Your progress cannot be saved: the disk is full. You can play on; the game keeps trying to save.");
    answer(0);
    // A second save fails during the same fault; the 30 frames after it leave time for a second
    // notice to show, if there were one.
    game->leaveGame();
    settle(30);
    EXPECT_EQ(dialog(), nullptr) << "told once while the fault lasts";
    EXPECT_EQ(RVPlayer::coins(), coins);
    // Shows that writes really were refused, so the silence above is not for want of a fault.
    EXPECT_GT(services.prefs.failedWrites(), 0);
    // The fault goes; a later one is told again.
    services.prefs.failWrites("");
    // Time has to pass for the kept writes to be tried again and go through. That ends the first
    // fault, and the next one counts as new.
    services.clock.advance(11);
    settle(2);
    services.prefs.failWrites("another program is using the save file");
    game->leaveGame();
    settle();
    EXPECT_NE(dialogText().find("another program is using the save file"), std::string::npos);
}

TEST_F(Startup, AStoreAnotherProgramHoldsIsWaitedForAndNoNewGameIsShownOverIt) {
    std::string stored = storedBlock(false);
    // An amount that sets the stored game apart from a new one. The present amount is read first
    // to find the exact text to replace: "[c]500[c]", say, becomes "[c]123456[c]".
    replace(stored, "[c]" + StringExtension::GetBlock(stored, "c").value_or("") + "[c]", "[c]123456[c]");
    services.prefs.setString("RVBLOCK", stored);
    services.prefs.holdUnreadable(true);
    boot();
    settle();
    EXPECT_EQ(failure(), "");
    EXPECT_EQ(game->playerData, nullptr) << "no new game";
    EXPECT_EQ(game->gameHud, nullptr);
    EXPECT_EQ(dialogText(), RVGame::StoreWaitText);
    EXPECT_TRUE(dialogButtons().empty());
    // Back, a pause and a focus change while it waits save nothing and answer nothing.
    host->pressBack();
    game->handlePause(true);
    game->handlePause(false);
    game->handleFocus(false);
    settle(60);
    EXPECT_EQ(dialogText(), RVGame::StoreWaitText);
    // The 60 frames just passed have to bring about one try each, so the wait does not rest on a
    // single late attempt.
    EXPECT_GE(services.prefs.readTries(), 60) << "it keeps trying";
    EXPECT_EQ(services.prefs.values().at("RVBLOCK"), platform::testing::MemoryPreferences::Value(stored));
    // This row appears once a game is in play, as the end of the test shows, so its absence means
    // that none was started behind the notice.
    EXPECT_FALSE(services.prefs.values().count("prevcoins"));

    services.prefs.holdUnreadable(false);
    settle();
    ASSERT_NE(game->playerData, nullptr);
    EXPECT_EQ(RVPlayer::coins(), 123456) << "the stored game is the one played";
    EXPECT_NE(game->gameHud, nullptr);
    EXPECT_NE(dialogText(), RVGame::StoreWaitText);
    EXPECT_EQ(services.prefs.getInt("prevcoins"), 123456);
}

TEST_F(Startup, AStoreThatStaysHeldEndsTheStartAndLeavesTheSave) {
    const std::string stored = storedBlock(false);
    services.prefs.setString("RVBLOCK", stored);
    services.prefs.holdUnreadable(true);
    boot();
    // At 60 frames a second this stops one second short of the limit: a limit of 30 seconds would
    // give 1740 frames. The next 120 frames then end one second past it, so the limit is checked
    // from both sides.
    settle(int(RVGame::StoreWaitSeconds * 60) - 60);
    EXPECT_EQ(failure(), "");
    settle(120);
    EXPECT_NE(failure().find("the save file is in use by another program"), std::string::npos) << failure();
    EXPECT_TRUE(host->quitRequested());
    EXPECT_EQ(game->playerData, nullptr);
    services.prefs.holdUnreadable(false);
    EXPECT_EQ(services.prefs.getString("RVBLOCK"), stored);
    // Counting the rows also catches one written under a key that no check here names.
    EXPECT_EQ(services.prefs.values().size(), 2u)
        << "nothing else was written: " << services.prefs.values().size();
}

TEST_F(Startup, ADamagedBackgroundIsNamedOnceAndTheGamePlaysOnWithoutIt) {
    // The new game's first screen is Milan's station, which stands in the first scenery.
    damage("Images/01_background.png", [](const std::string& png) { return png.substr(0, png.size() / 2); });
    ::testing::internal::CaptureStderr();
    boot();
    settle(30);
    // Opening and closing the map and then going to a train leads back to a station, which gives
    // the game further chances to ask for the broken picture and repeat the message.
    game->gameHud->mapButton(nullptr);
    settle(5);
    game->hideMap(nullptr);
    RVGame::viewTrain(RVPlayer::trains().front());
    settle(5);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(failure(), "");
    EXPECT_FALSE(host->quitRequested());
    EXPECT_EQ(game->_currentPageType, RVPageType::StationPage);
    // The second search starts one character after the first find, so it finds nothing only if the
    // name was printed once.
    const auto first = err.find("Images/01_background");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("Images/01_background", first + 1), std::string::npos) << "said once: " << err;
}

// The first frame waits for nothing it does not show: the map's picture (the largest of the game) is
// decoded while the first screens play, and the map shows it when opened.
TEST_F(Startup, TheMapsPictureIsLeftForAfterTheFirstFrame) {
    boot(storedBlock(false));
    ASSERT_EQ(failure(), "");
    // Asked before any further frame runs; later the picture may be there already.
    EXPECT_EQ(platform::TextureCache::instance().element("Images/mapbig"), nullptr);
    settle(3);
    game->gameHud->mapButton(nullptr);
    settle(2);
    const auto picture = platform::TextureCache::instance().element("Images/mapbig");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->texture->width(), 2048);
}
