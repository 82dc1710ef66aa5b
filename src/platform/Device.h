#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// Facts about the machine and the few things the game asks of it.
class Device {
public:
    virtual ~Device() = default;
    virtual std::string deviceId() const = 0;  // made once, kept in the data folder
    virtual std::string deviceModel() const = 0;
    virtual std::string region() const = 0;   // two-letter country code from the locale, "US" when unknown
    virtual std::string version() const = 0;  // the application's version text
    virtual bool hasNotch() const = 0;
    virtual std::filesystem::path dataFolder() const = 0;
    virtual std::string platformName() const = 0;  // "Linux", later "Android"
    // The data-privacy page address; the callback runs on the game thread, only on success.
    virtual void fetchPrivacyUrl(std::function<void(const std::string&)> onSuccess) = 0;
    virtual void openUrl(const std::string& url) = 0;
    // Hands a text and an optional image file to the system's share facility.
    virtual void share(const std::string& text, const std::string& imagePath) = 0;
};

}  // namespace platform
