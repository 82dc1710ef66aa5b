#pragma once
#include <functional>
#include <string>

// Hands opened links to the game. The phone leaves a link that arrived while the game could not take it
// under "URLScheme_url"; it is delivered when the callback is set and on every resume.
class URLScheme {
public:
    static constexpr const char* StoredUrlKey = "URLScheme_url";
    static constexpr const char* ObjectName = "URLScheme";
    static inline const std::string URLPrefix = "railvane";
    // Links the game makes are short; a longer one is dropped unread, so no link can flood the game.
    static constexpr size_t MaxUrlLength = 2048;

    static void SetCallback(std::function<void(const std::string&)> cback);
    // Delivers a stored link, if any: read, delete and flush first, then the callback.
    static void checkUrl();
    // A link opened while the game runs; dropped when no callback is installed.
    static void onOpenUrl(const std::string& url);
    static void HandleApplicationPause(bool paused);
    static void Reset();

private:
    static inline std::function<void(const std::string&)> _urlCallback;
};
