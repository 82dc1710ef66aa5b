#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/Host.h"
#include "platform/scene/Geometry.h"

// Shares a text through the phone's share facility, with a capture of part of the screen when asked.
class KWShareManager : public platform::PersistentObject {
public:
    static constexpr const char* ObjectName = "KWShareManager";
    static constexpr const char* ImageName = "share.png";
    static inline KWShareManager* instance = nullptr;

    // The scene's share component: made once, kept for the run.
    static KWShareManager* Attach();
    ~KWShareManager() override {
        if (instance == this) instance = nullptr;
    }

    // An all-zero rectangle shares the text alone; any other captures it (screen pixels) once the
    // frame is drawn, calls onComplete and then shares the text with the picture.
    static void Share(const std::string& msg, const platform::Rect& rct, std::function<void()> onComplete);
    static void DoShare(const std::string& msg, const std::optional<std::string>& filePath);

    static void Reset() { instance = nullptr; }

private:
    static void capture(const std::string& msg, const platform::Rect& rct,
                        const std::function<void()>& onComplete);
};
