/*
 * Answers for the desktop's identity, region, data folder and web links. The constructor settles
 * the id and the region once, from the data folder and the locale variables, and the getters
 * return what it stored. A locale changed later therefore has no effect on a living object.
 */
#include "platform/sdl/DesktopDevice.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/Digest.h"
#include "platform/SafeFile.h"

namespace platform {

namespace {

constexpr const char* kDataPrivacyUrl = "https://www.railvane.example/data-privacy";

bool isHexId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A stored id is reused only if the file's first word passes isHexId(); a missing or damaged file
// leads to a new id written in its place.
std::string loadOrMakeId(const std::filesystem::path& folder) {
    const auto file = folder / "device_id";
    {
        std::ifstream in(file);
        std::string id;
        if (in >> id && isHexId(id)) return id;
    }
    auto bytes = secureRandomBytes(16);
    if (bytes.size() != 16) bytes.assign(16, 0);
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    // High digit first: 0xA7 becomes "a7", so 16 bytes give the 32 characters isHexId() asks for.
    for (uint8_t b : bytes) {
        id.push_back(hex[b >> 4]);
        id.push_back(hex[b & 0xF]);
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Not kept is no harm: the next start makes another.
    writeFileSafely(file, id + "\n");
    return id;
}

}  // namespace

DesktopDevice::DesktopDevice(std::filesystem::path dataFolder) : _data(std::move(dataFolder)) {
    _id = loadOrMakeId(_data);
    const char* loc = nullptr;
    // The first non-empty variable decides, even if it names no country: LC_ALL=C gives "US"
    // whatever LANG holds.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            loc = v;
            break;
        }
    }
    _region = regionFromLocale(loc ? loc : "");
}

std::string DesktopDevice::regionFromLocale(const std::string& locale) {
    const auto us = locale.find('_');
    // In "en_GB" the underscore is at 2 and 2 + 3 does not exceed the length 5, so "GB" is cut
    // out; "en_G" and "C" fall back to "US".
    if (us == std::string::npos || us + 3 > locale.size()) return "US";
    std::string code = locale.substr(us + 1, 2);
    for (char& c : code) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return "US";
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return code;
}

std::filesystem::path DesktopDevice::defaultDataFolder() {
    // A relative XDG_DATA_HOME is ignored and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "railvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/railvane";
    return std::filesystem::current_path() / "railvane-data";
}

void DesktopDevice::fetchPrivacyUrl(std::function<void(const std::string&)> onSuccess) {
    // The callback runs before this call returns.
    if (onSuccess) onSuccess(kDataPrivacyUrl);
}

void DesktopDevice::openUrl(const std::string& url) { SDL_OpenURL(url.c_str()); }

}  // namespace platform
