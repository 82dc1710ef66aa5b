#pragma once
#include <string>

// Device hooks of the app shell.
class AppUtil {
public:
    // Immersive (full-screen) mode is a phone matter; the desktop window has nothing to restore.
    static void SetImmersive() {}
    // The application's version as the platform reports it; "UNAVAIL" without a device.
    static std::string VersionString();
};
