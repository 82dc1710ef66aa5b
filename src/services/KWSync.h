#pragma once
#include <string>

// Client of the maker's cloud-save service.
class KWSync {
public:
    // The service's base address and salt are settings of the deployment, never built into the program.
    static inline std::string _host;
    static inline std::string _ss;
    static inline std::string _gameID = "vk";

    // Hands the stored save to the native sync plug-in; nothing without a player id.
    static void pushToServer();
};
