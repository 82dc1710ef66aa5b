#pragma once
#include <filesystem>

#include "platform/FileResources.h"
#include "platform/Services.h"
#include "platform/StandInAds.h"
#include "platform/StandInNotifications.h"
#include "platform/StandInServices.h"
#include "platform/testing/FakeAudio.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/FakeDevice.h"
#include "platform/testing/FakeWeb.h"
#include "platform/testing/MemoryPreferences.h"

namespace platform::testing {

// Installs fakes for every service (clock, in-memory preferences, file resources on a folder, recording
// audio, scripted web, device facts, and the in-memory stand-ins) into platform::services() for the
// life of the object, then puts back what was there. The host is left as it was.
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
    FakeWeb web;
    FakeDevice device;
    StandInNotifications notifications;
    StandInAds ads;
    StandInAttribution attribution;
    StandInGameServices gameServices;
    StandInNativeSync nativeSync;

private:
    Services _previous;
};

}  // namespace platform::testing
