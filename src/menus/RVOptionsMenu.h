#pragma once
#include <optional>
#include <string>

#include "ui/RVMenu.h"

class RVDialog;

// The options screen. Its two static entry points work without the screen: the first-run age and ads
// agreement, and the dialogs that follow an activation-code result.
class RVOptionsMenu : public RVMenu {
public:
    explicit RVOptionsMenu(const std::map<std::string, std::any>& args = {});

    static std::string AD_AGREEMENT();

    // Queues the agreement until the player has answered it once.
    static void CheckAgePrompt();
    static void HandleAgePrompt(RVDialog* dlg);

    static void StaticHandleCodeResponse(bool success, const std::optional<std::string>& playerID,
                                         const std::optional<std::string>& playerSalt,
                                         const std::optional<std::string>& playerEmail);
    static void HandleRegComplete(RVDialog* dlg);
};
