/*
 * Passes notifications to the platform's service, filling in an id, a UTC fire time and fixed
 * sound and icon names; without a service both calls do nothing.
 */
#include "services/KWNotificationManager.h"

#include "core/RVSeededRandom.h"
#include "platform/Services.h"
#include "platform/StandIns.h"

void KWNotificationManager::CancelAllNotifications() {
    if (auto* n = platform::services().notifications) n->cancelAll();
}

void KWNotificationManager::ScheduleNotification(const platform::DateTime& fDate,
                                                 const std::string& titleText, const std::string& bodyText,
                                                 const std::string& actionText, int) {
    auto* service = platform::services().notifications;
    if (!service) return;
    platform::LocalNotification n;
    // The id is not returned to the caller, so cancelling goes through CancelAllNotifications for
    // the whole set.
    n.id = RVSeededRandom::engine().Next(0, 2147483647);
    n.fireUtcTicks = fDate.ToUniversal().ticks;
    n.title = titleText;
    n.body = bodyText;
    n.action = actionText;
    n.sound = "arrival";
    n.largeIcon = "alarm_icon_large";
    service->schedule(n);
}
