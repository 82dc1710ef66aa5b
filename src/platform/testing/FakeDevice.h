/*
 * Answers device queries from public fields that a test can change at any time, and appends opened
 * addresses and shares to lists in call order.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/Device.h"

namespace platform::testing {

// Device facts set by the test; opened addresses and shares are recorded.
class FakeDevice : public Device {
public:
    std::string id = "test-device-0001";
    std::string model = "Test Device";
    std::string regionCode = "US";
    std::string versionText = "1.0.0";
    bool notch = false;
    // The system's temporary folder itself, shared by every object that keeps the default; a test
    // that needs its own folder must set one.
    std::filesystem::path data = std::filesystem::temp_directory_path();
    std::string platform = "Linux";
    std::string privacyUrl = "https://privacy.example/";  // empty: the lookup fails

    std::string deviceId() const override { return id; }
    std::string deviceModel() const override { return model; }
    std::string region() const override { return regionCode; }
    std::string version() const override { return versionText; }
    bool hasNotch() const override { return notch; }
    std::filesystem::path dataFolder() const override { return data; }
    std::string platformName() const override { return platform; }
    void fetchPrivacyUrl(std::function<void(const std::string&)> onSuccess) override {
        // The callback runs before fetchPrivacyUrl returns. With an empty address it is not called
        // at all, and the caller gets no other sign of the failure.
        if (!privacyUrl.empty() && onSuccess) onSuccess(privacyUrl);
    }
    void openUrl(const std::string& url) override { openedUrls.push_back(url); }
    void share(const std::string& text, const std::string& imagePath) override {
        shares.emplace_back(text, imagePath);
    }

    std::vector<std::string> openedUrls;
    std::vector<std::pair<std::string, std::string>> shares;
};

}  // namespace platform::testing
