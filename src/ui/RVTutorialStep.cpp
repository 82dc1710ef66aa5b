/*
 * Holds the wording and arrow placement of the tutorial's steps as compact text, and takes such
 * text apart. tutorialStepText looks a step up by number; parseTutorialStep splits the entry at
 * ':' and then the arrow part at ',', and turns its three numbers into floats. A malformed entry
 * yields no value instead of a partly filled one. A step's place in the table is its number, so
 * entries cannot be moved without changing the script.
 */
#include "ui/RVTutorialStep.h"

#include <charconv>
#include <vector>

namespace {

// In step order, Step1 first: one step a line, its number at the end.
// clang-format off
constexpr std::string_view kStepTexts[kTutorialStepCount] = {
    "bottom:Welcome! Let's show you the ropes.\nPress the train list button to see all your trains.:6,8,-45",  // 1
    "bottom:You start with 2 trains. Let's put one to work!\nTap the cherry steamer.:40,12,0",  // 2
    "top:Trains can pick up jobs in each city.\nTap the jobs button.:24,18,90",  // 3
    "bottom:There is only one job available here.\nTap the job to load it onto your train.:0,12,0",  // 4
    "top:Only one train can operate on each rail section.\ntell the train where to go! Tap on milan.:0,3,0",  // 5
    "mid:You're all set!\nTap on the depart button.:26,32,90",  // 6
    "bottom:Look at it go!\npress the arrow to switch to your other train.:20,-2,270",  // 7
    "top:Get to work lazy train!\nTap the jobs button.:24,18,90",  // 8
    "bottom:Load up both jobs!\nthis engine can carry up to 8 cars.:0,12,0",  // 9
    "bottom:Load up both jobs!\nthis engine can carry up to 8 cars.:0,12,0",  // 10
    "bottom:Send it along the blue line to Milan!:0,3,0",  // 11
    "mid:You're all set!\nTap on the depart button.:26,32,90",  // 12
    "top:Looks like we are behind schedule!\nUse the boost button to get the train to its destination.:18,12,0",  // 13
    "top:TAP YES.:46,18,90",  // 14
    "top:That's it for now, keep delivering jobs! At level 2 we will start expanding your empire! Tap to continue.:",  // 15
    "top:Time to expand your train empire!\nOpen the map.:24,18,90",  // 16
    "bottom:let's build some new track!\nTap the line between paris and munich.:24,6,90",  // 17
    "top:Tap \"Build Track\":46,18,90",  // 18
    "top:Tap \"Continue\":46,18,90",  // 19
    "top:Looking Good!\nLet's close the map and build a new train.:0,18,45",  // 20
    "mid:Open the menu.:18,18,90",  // 21
    "bottom:tap on the craft button.:32,18,180",  // 22
    "bottom:Train parts are found in crates.\ncrates show up in cities like other jobs.\nLet's open one up!:0,10,0",  // 23
    "top:Nice!\nTap \"OK\" to continue.:46,18,90",  // 24
    "top:Let's turn some parts into a new engine.\ntap \"Parts\".:30,18,90",  // 25
    "mid:You have enough parts to craft a new engine!\ntap \"craft\" to build it!:18,8,270",  // 26
    "top:Fuel cars can be added to existing trains,\nBut we want an engine.:46,3,270",  // 27
    "top:tap \"Yes\".:46,3,270",  // 28
    "top:The new engine has been placed in your yard.\ntap \"Yard\" to see what engines you have.:30,18,90",  // 29
    "mid:there it is!\nlet's start a new line with it.\nTap the close button.:16,18,90",  // 30
    "mid:Open the menu.:18,18,90",  // 31
    "bottom:Tap the \"new RR\" button to start a new line.:0,20,0",  // 32
    "mid:Select your engine.:80,12,0",  // 33
    "top:TAP YES.:46,18,90",  // 34
    "top:Now we must pick where to put it.\ntap \"Continue\".:46,18,90",  // 35
    "top:Tap on Paris.:3,0,270",  // 36
    "top:It's ready to roll!\nTap \"Continue\":46,3,270",  // 37
    "top:We need to claim a section of track for the new engine!\nTap the jobs button.:24,18,90",  // 38
    "top:Send it to munich to claim the new track section.:0,0,315",  // 39
    "top:tap \"Claim Track\".:46,18,90",  // 40
    "top:Tap on the depart button.:26,32,90",  // 41
    "top:Your new line is operational!\nyou can now expand at your own pace!\ntap to continue.:",  // 42
};
// clang-format on

std::vector<std::string_view> split(std::string_view text, char sep) {
    // Keeps empty parts, so the result has one more part than there are separators: "a::b" gives
    // "a", "" and "b", and empty text gives one empty part. The parts are views into text and are
    // valid only as long as its characters are.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Invariant decimal, whole text.
bool parseFloat(std::string_view s, float& out) {
    // from_chars takes a leading '-' but not a '+', so the plus is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end check refuses trailing characters: "12x" reads as 12 but stops before the x, so it
    // fails.
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

std::string_view tutorialStepText(RVTutorialStep step) {
    auto v = static_cast<int32_t>(step);
    // Steps count from 1 and the table from 0, so Step15 reads kStepTexts[14]. None and numbers
    // outside 1 to 42 give an empty view, which parseTutorialStep then rejects because it splits
    // into one part.
    if (v < 1 || v > kTutorialStepCount) return {};
    return kStepTexts[v - 1];
}

std::optional<RVTutorialStepParts> parseTutorialStep(std::string_view text) {
    auto parts = split(text, ':');
    // A ':' inside a message would make four parts and lose the whole step, message included.
    if (parts.size() != 3) return std::nullopt;
    RVTutorialStepParts p;
    p.position = std::string(parts[0]);
    p.message = std::string(parts[1]);
    // An empty third part is valid and means no arrow, as in step 15, whose text ends in ':'.
    // Otherwise all three numbers are needed: step 1's "6,8,-45" gives dx 6, dy 8 and rot -45,
    // while "6,8" would fail.
    if (!parts[2].empty()) {
        auto nums = split(parts[2], ',');
        if (nums.size() != 3) return std::nullopt;
        if (!parseFloat(nums[0], p.dx) || !parseFloat(nums[1], p.dy) || !parseFloat(nums[2], p.rot))
            return std::nullopt;
        p.hasArrow = true;
    }
    return p;
}
