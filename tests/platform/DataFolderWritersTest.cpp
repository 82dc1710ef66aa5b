// Every file the game writes into its data folder, which may be shared with other users (a 1777 folder):
// nothing is ever written through a link planted there, and a write that fails leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/Image.h"
#include "platform/StandInNotifications.h"
#include "platform/sdl/DesktopDevice.h"
#include "support/ScratchDisk.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder named after the process, emptied at both ends of its life, so leftovers of an
// aborted run do not reach the next test.
struct Dir {
    fs::path path = fs::path(RV_BINARY_DIR) / "tmp" / ("writers-" + std::to_string(::getpid()));
    Dir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Dir() { fs::remove_all(path); }
};

// A file that cannot be opened reads as an empty string, so a test that compares two reads must
// first make sure there is text.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Lists links by their own name without following them. The set makes the comparison independent
// of directory order.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

platform::LocalNotification arrival() {
    return {7, 123456789, "Railvane", "BLUE arrived in Paris", "View Train", "", ""};
}

struct Writer {
    const char* name;
    const char* file;
    // The fixed temporary name the writer once used, where another user could plant a link.
    const char* oldTemporary;
    std::function<void(const fs::path& dir)> write;
};

const Writer kWriters[] = {
    {"notifications", "notifications.json", "notifications.json.tmp",
     [](const fs::path& dir) {
         platform::StandInNotifications(dir / "notifications.json").schedule(arrival());
     }},
    {"device id", "device_id", "device_id.tmp", [](const fs::path& dir) { platform::DesktopDevice{dir}; }},
    {"shared picture", "share.png", "share.png.tmp",
     [](const fs::path& dir) {
         // Two by two pixels at four bytes each give the 16 bytes.
         const platform::Image img{2, 2, std::vector<uint8_t>(16, 0x80)};
         // A failed assertion leaves just this lambda; the test goes on with its own checks.
         ASSERT_TRUE(platform::writePng((dir / "share.png").string(), img));
     }},
};

}  // namespace

TEST(DataFolderWriters, ALinkPlantedAtTheFileOrAtATemporaryNameIsNeverWrittenThrough) {
    for (const auto& w : kWriters) {
        SCOPED_TRACE(w.name);
        // Made anew for each writer, so the links and files of the previous one are gone.
        Dir d;
        const fs::path victims = d.path / "elsewhere";
        fs::create_directories(victims);
        writeFile(victims / "a", "another user's file A");
        writeFile(victims / "b", "another user's file B");
        // Mode 0640, checked again afterwards: a writer that changed permissions through the link
        // would alter it.
        fs::permissions(victims / "a",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const fs::path data = d.path / "data";
        fs::create_directories(data);
        fs::create_symlink(victims / "a", data / w.file);
        fs::create_symlink(victims / "b", data / w.oldTemporary);

        // At this point both names in the data folder are links, so opening either of them for
        // writing would change a victim file.
        w.write(data);

        EXPECT_EQ(readFile(victims / "a"), "another user's file A");
        EXPECT_EQ(readFile(victims / "b"), "another user's file B");
        EXPECT_EQ(fs::status(victims / "a").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        // symlink_status looks at the entry itself. Plain status would follow a link that was left
        // in place and report a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / w.file)))
            << "the link is replaced by the file";
        EXPECT_FALSE(readFile(data / w.file).empty());
        // The planted link under the old temporary name is still there: the writer neither used
        // nor removed it.
        EXPECT_EQ(namesIn(data), (std::set<std::string>{w.file, w.oldTemporary}))
            << "no temporary file is left";
    }
}

TEST(DataFolderWriters, AFullDiskKeepsTheFileAsItWasAndLeavesNothingBehind) {
    Dir d;
    std::string why;
    // Room for 65,536 bytes. The disk is declared after the folder, so it is torn down first and
    // the folder can then be deleted.
    const auto disk = ScratchDisk::make(d.path / "disk", 64 * 1024, why);
    if (!disk) GTEST_SKIP() << why;
    const fs::path file = disk->dir() / "notifications.json";
    platform::StandInNotifications n(file);
    n.schedule(arrival());
    const std::string before = readFile(file);
    // Guards the comparison below, which two empty reads would also satisfy.
    ASSERT_NE(before.find("BLUE arrived in Paris"), std::string::npos);

    disk->fill();
    // The 8000-character text makes the new list far larger than the stored one, so it cannot fit
    // into space the old file already has.
    n.schedule({8, 5, "Railvane", std::string(8000, 'x'), "", "", ""});
    // Cutting the file short before writing would already have lost this text.
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(namesIn(disk->dir()), (std::set<std::string>{"filler", "notifications.json"}));

    // With room again the next write stores the whole list.
    disk->makeRoom();
    n.cancelAll();
    // An empty list is stored as an empty array; the file itself stays.
    EXPECT_EQ(readFile(file), "[]");
    EXPECT_EQ(namesIn(disk->dir()), (std::set<std::string>{"notifications.json"}));
}
