#pragma once
#include <memory>
#include <optional>
#include <string>

// The on-screen keyboard of phones and tablets. The desktop has none: typed keys arrive with the frame
// input instead. The platform (or a test) feeds text into the open keyboard and marks it done.
class TouchScreenKeyboard {
public:
    std::string text;
    bool active = true;
    bool done = false;

    // Phones and tablets; a test may decide instead.
    static bool isHandheld();
    static std::optional<bool> handheldOverride;

    // Opens a single-line ASCII keyboard holding text; it replaces any earlier one.
    static std::shared_ptr<TouchScreenKeyboard> Open(const std::string& text);
    // The keyboard now open, if any.
    static std::shared_ptr<TouchScreenKeyboard> current();
    void close();

private:
    static std::weak_ptr<TouchScreenKeyboard> _current;
};
