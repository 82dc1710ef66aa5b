#pragma once
#include <memory>
#include <vector>

// Keeps nodes alive until the next frame. A handler that closes the menu it was raised from (a row tap
// that dismisses every menu, a pick that takes the picker off the stack) would otherwise free the list
// or button that is still running the touch that raised it.
class RVFrameKeeper {
public:
    static void hold(std::shared_ptr<void> object);
    // Drops everything held now; the next frame does the same.
    static void release();
    static size_t heldCount() { return _held.size(); }

private:
    static std::vector<std::shared_ptr<void>> _held;
    static bool _subscribed;
};
