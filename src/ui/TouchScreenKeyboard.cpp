/*
 * Keeps track of at most one open keyboard through a weak pointer, so the caller of Open must hold
 * the result or the keyboard is gone.
 */
#include "ui/TouchScreenKeyboard.h"

#include "platform/Device.h"
#include "platform/Services.h"

std::optional<bool> TouchScreenKeyboard::handheldOverride;
std::weak_ptr<TouchScreenKeyboard> TouchScreenKeyboard::_current;

bool TouchScreenKeyboard::isHandheld() {
    if (handheldOverride) return *handheldOverride;
    auto* device = platform::services().device;
    if (!device) return false;
    const std::string name = device->platformName();
    return name == "Android" || name == "iOS";
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(const std::string& text) {
    // Whoever still holds the earlier keyboard sees its active flag drop.
    if (auto old = _current.lock()) old->close();
    auto kb = std::make_shared<TouchScreenKeyboard>();
    kb->text = text;
    _current = kb;
    return kb;
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::current() {
    auto kb = _current.lock();
    return kb && kb->active ? kb : nullptr;
}

void TouchScreenKeyboard::close() {
    active = false;
    // An older keyboard closed late must not unregister its successor.
    if (_current.lock().get() == this) _current.reset();
}
