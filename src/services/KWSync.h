#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/Signal.h"

// Client of the maker's cloud-save service.
class KWSync {
public:
    // The service's base address and salt are settings of the deployment, never built into the program.
    static inline std::string _host;
    static inline std::string _ss;
    static inline std::string _gameID = "vk";

    // (save block text, server save version): a save of another version than the one this device holds.
    static inline platform::Signal<const std::optional<std::string>&, int> SignalNewSave;

    // (ok, player id, player salt, e-mail)
    using CodeCallback = std::function<void(bool, const std::optional<std::string>&, const std::optional<std::string>&,
                                            const std::optional<std::string>&)>;

    // Hands the stored save to the native sync plug-in; nothing without a player id.
    static void pushToServer();

    // Ask for a player id when none is held, and for a newer save of a registered player.
    static void getPlayerIDIfNeeded();
    static void getSaveIfNeeded();
    // An activation code. A request that cannot start answers at once with failure.
    static void registerCode(const std::string& code, const CodeCallback& callback);

    // The server save version this device holds (preference "KWSync_RVBLOCK_version"); 0 when none.
    static int saveVersion();
    static void setSaveVersion(int version);
    static std::string versionKey();
};
