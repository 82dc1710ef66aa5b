#pragma once

// Device hooks of the app shell.
class AppUtil {
public:
    // Immersive (full-screen) mode is a phone matter; the desktop window has nothing to restore.
    static void SetImmersive() {}
};
