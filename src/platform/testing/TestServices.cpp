/*
 * Points the shared services record at this object's own fakes and puts the earlier record back on
 * destruction, so nested instances must end in reverse order.
 */
#include "platform/testing/TestServices.h"

namespace platform::testing {

TestServices::TestServices() : TestServices(FileResources::defaultRoot()) {}

// The old record is copied before its pointers are overwritten.
TestServices::TestServices(const std::filesystem::path& resourceRoot)
    : resources(resourceRoot), _previous(services()) {
    Services& s = services();
    s.clock = &clock;
    s.prefs = &prefs;
    s.resources = &resources;
    s.audio = &audio;
    s.web = &web;
    s.device = &device;
    s.notifications = &notifications;
    s.ads = &ads;
    s.attribution = &attribution;
    s.gameServices = &gameServices;
    s.nativeSync = &nativeSync;
}

TestServices::~TestServices() { services() = _previous; }

}  // namespace platform::testing
