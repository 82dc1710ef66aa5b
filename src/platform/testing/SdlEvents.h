#pragma once
#include <string>

namespace platform::testing {

// Queues desktop events as SDL would deliver them, for testing the desktop host without a person.
enum class Key { Escape, Backspace, Return, Other };
void pushKey(Key key);
void pushText(const std::string& utf8);
void pushMouseButton(bool down, int x, int y);
void pushMouseMotion(int x, int y);
void pushWheel(float steps);
enum class WindowChange { Minimised, Restored, FocusGained, FocusLost, Resized, Exposed };
void pushWindowEvent(WindowChange change, int w = 0, int h = 0);
void pushQuit();

}  // namespace platform::testing
