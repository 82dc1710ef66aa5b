/*
 * Asks the device service for the version, if there is one.
 */
#include "ui/AppUtil.h"

#include "platform/Device.h"
#include "platform/Services.h"

std::string AppUtil::VersionString() {
    auto* device = platform::services().device;
    return device ? device->version() : "UNAVAIL";
}
