#pragma once
#include <filesystem>

#include "platform/StandIns.h"

namespace platform {

// Local notifications on a desktop: nothing is shown, the scheduled list is kept in a file of the data
// folder so that it survives a restart as it would on a phone. An empty path keeps it in memory only.
class StandInNotifications : public Notifications {
public:
    explicit StandInNotifications(std::filesystem::path file = {});
    void schedule(const LocalNotification& n) override;
    void cancelAll() override;
    std::vector<LocalNotification> pending() const override { return _pending; }

private:
    void save() const;
    std::filesystem::path _file;
    std::vector<LocalNotification> _pending;
};

}  // namespace platform
