/*
 * Sends a text to the device's share call, either at once or after saving a piece of the screen as
 * a PNG. With a picture, Share queues capture for the end of the frame, and capture writes the
 * file and then hands its path to DoShare. The host owns the component; instance is only a pointer
 * to it.
 */
#include "services/KWShareManager.h"

#include <memory>

#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/Services.h"

KWShareManager* KWShareManager::Attach() {
    auto* host = platform::services().host;
    if (!host) return nullptr;
    if (auto* found = dynamic_cast<KWShareManager*>(host->findPersistent(ObjectName)))
        return instance = found;
    return instance = static_cast<KWShareManager*>(
               host->addPersistent(ObjectName, std::make_unique<KWShareManager>()));
}

void KWShareManager::Share(const std::string& msg, const platform::Rect& rct,
                           std::function<void()> onComplete) {
    if (rct.x == 0 && rct.y == 0 && rct.width == 0 && rct.height == 0) {
        DoShare(msg, std::nullopt);
        return;
    }
    auto* host = platform::services().host;
    if (!host) return;
    if (!instance) Attach();
    // The closure holds its own text, rectangle and callback, since it runs after Share has
    // returned and its references may be gone.
    host->atEndOfFrame([msg, rct, done = std::move(onComplete)]() { capture(msg, rct, done); });
}

void KWShareManager::capture(const std::string& msg, const platform::Rect& rct,
                             const std::function<void()>& onComplete) {
    auto& s = platform::services();
    if (!s.host || !s.device) return;
    // Each value is truncated toward zero, as the image sizes are whole pixels.
    const auto image = s.host->captureScreen(int(rct.x), int(rct.y), int(rct.width), int(rct.height));
    if (!image) return;
    const std::string path = (s.device->dataFolder() / ImageName).string();
    // A capture that cannot be written is abandoned: nothing is handed over.
    if (!platform::writePng(path, *image, true)) return;
    // Not reached when the capture or the write fails, so the callback does not run then.
    if (onComplete) onComplete();
    DoShare(msg, path);
}

void KWShareManager::DoShare(const std::string& msg, const std::optional<std::string>& filePath) {
    if (auto* device = platform::services().device) device->share(msg, filePath.value_or(""));
}
