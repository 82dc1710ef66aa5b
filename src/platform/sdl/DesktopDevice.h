#pragma once
#include <string>
#include <utility>

#include "platform/Device.h"

namespace platform {

// Device facts of a desktop: the id is made once and kept in the data folder, the region comes from the
// locale environment, the version is the build's.
class DesktopDevice : public Device {
public:
    explicit DesktopDevice(std::filesystem::path dataFolder);

    std::string deviceId() const override { return _id; }
    std::string deviceModel() const override { return "Desktop"; }
    std::string region() const override { return _region; }
    std::string version() const override { return RAILVANE_VERSION; }
    bool hasNotch() const override { return false; }
    std::filesystem::path dataFolder() const override { return _data; }
    std::string platformName() const override { return "Linux"; }
    void fetchPrivacyUrl(std::function<void(const std::string&)> onSuccess) override;
    void openUrl(const std::string& url) override;
    // A desktop has no share sheet: the text and file are kept and handed nowhere.
    void share(const std::string& text, const std::string& imagePath) override {
        _lastShare = {text, imagePath};
    }

    const std::pair<std::string, std::string>& lastShare() const { return _lastShare; }

    // "en_GB.UTF-8" -> "GB"; "US" when the locale names no country.
    static std::string regionFromLocale(const std::string& locale);
    static std::filesystem::path defaultDataFolder();

private:
    std::filesystem::path _data;
    std::string _id;
    std::string _region;
    std::pair<std::string, std::string> _lastShare;
};

}  // namespace platform
