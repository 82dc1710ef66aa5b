#pragma once

namespace platform {

class Clock;
class Preferences;
class Resources;
class Audio;
class Web;
class Device;
class Host;
class Notifications;
class RewardedAds;
class Attribution;
class GameServices;
class NativeSync;

// The host's services, installed once by the desktop host, the headless host or a test fixture.
// Game code reaches the platform only through these.
struct Services {
    Clock* clock = nullptr;
    Preferences* prefs = nullptr;
    Resources* resources = nullptr;
    Audio* audio = nullptr;
    Web* web = nullptr;
    Device* device = nullptr;
    Host* host = nullptr;
    Notifications* notifications = nullptr;
    RewardedAds* ads = nullptr;
    Attribution* attribution = nullptr;
    GameServices* gameServices = nullptr;
    NativeSync* nativeSync = nullptr;
};

Services& services();

}  // namespace platform
