#pragma once
#include <functional>
#include <string>

// Hands opened links to the game. The phone leaves a link that arrived while the game was closed
// under "URLScheme_url"; it is delivered when the callback is set and on every resume.
class URLScheme {
public:
    static constexpr const char* StoredUrlKey = "URLScheme_url";

    static void SetCallback(std::function<void(const std::string&)> cback);
    static void HandleApplicationPause(bool paused);
    // Delivers a stored link, if any: read, delete and flush first, then the callback.
    static void DeliverStored();
    static void Reset();

private:
    static inline std::function<void(const std::string&)> _urlCallback;
};
