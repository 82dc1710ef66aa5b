#pragma once
#include <filesystem>
#include <optional>
#include <string>

// The online services' settings, kept out of the program: a JSON file "services.json" in the data folder,
// filled in by the player or a packager. Without it every service is off and nothing goes out.
//
//   {"sync_host": "https://...", "sync_salt": "...", "gift_host": "https://.../", "gift_salt": "...",
//    "ads_key": "...", "attribution_key": "..."}
//
// The salts and keys are secrets: the file must be readable by its user only, and no value of it is ever
// written anywhere (messages name the file and the key, never a value).
struct ServiceSettings {
    static constexpr const char* FileName = "services.json";

    std::string syncHost, syncSalt;  // the sync service (no trailing "/")
    std::string giftHost, giftSalt;  // the gift service (with a trailing "/")
    std::string adsKey, attributionKey;

    // The file's settings. Absent file: no settings and no problem. A file others may read is closed to
    // them first; one that cannot be, or that does not read, gives no settings and says why in problem.
    // A service whose address is not https, or that lacks its salt, stays off (and problem says so).
    static std::optional<ServiceSettings> Read(const std::filesystem::path& file, std::string& problem);

    // Hands the settings to the service clients (all off for a default-constructed value).
    void apply() const;
};
