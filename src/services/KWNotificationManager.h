#pragma once
#include <string>

#include "platform/DateTime.h"

// Local notifications shown while the game is closed.
class KWNotificationManager {
public:
    static void CancelAllNotifications();
    // fDate is a UTC instant. The badge number has no use on this platform.
    static void ScheduleNotification(const platform::DateTime& fDate, const std::string& titleText,
                                     const std::string& bodyText, const std::string& actionText,
                                     int badgeNumber);
};
