#pragma once
#include <filesystem>

#include "platform/FileResources.h"
#include "platform/Services.h"
#include "platform/testing/FakeAudio.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/MemoryPreferences.h"

namespace platform::testing {

// Installs a fake clock, in-memory preferences, file resources on a folder and the recording audio into
// platform::services() for the life of the object, then puts back what was there.
class TestServices {
public:
    TestServices();  // resources: the game's assets/ folder
    explicit TestServices(const std::filesystem::path& resourceRoot);
    ~TestServices();
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    FakeClock clock;
    MemoryPreferences prefs;
    FileResources resources;
    FakeAudio audio;

private:
    Services _previous;
};

}  // namespace platform::testing
