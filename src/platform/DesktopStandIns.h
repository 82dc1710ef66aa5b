#pragma once
#include <filesystem>

#include "platform/Services.h"
#include "platform/StandInAds.h"
#include "platform/StandInNotifications.h"
#include "platform/StandInServices.h"

namespace platform {

// What a desktop run has in place of the phone's notifications, ads, attribution, game services and the
// maker's native plug-in: the program and the window benchmark install the same set.
struct DesktopStandIns {
    explicit DesktopStandIns(const std::filesystem::path& dataFolder)
        : notifications(dataFolder / "notifications.json") {}

    StandInNotifications notifications;
    StandInAds ads;
    StandInAttribution attribution;
    StandInGameServices gameServices;
    StandInNativeSync nativeSync;

    void install(Services& s) {
        s.notifications = &notifications;
        s.ads = &ads;
        s.attribution = &attribution;
        s.gameServices = &gameServices;
        s.nativeSync = &nativeSync;
    }
};

}  // namespace platform
