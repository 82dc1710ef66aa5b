#pragma once

namespace platform {

// The endings a desktop session can send a program (hang-up when the terminal or the session goes,
// terminate, interrupt, quit) are caught and turned into a request the frame loop sees, so the game
// leaves as it does when the window is closed: it saves first. SIGKILL cannot be caught.
void catchQuitSignals();
// True once one of those signals has arrived.
bool quitSignalled();
// The number of the signal that arrived, 0 for none.
int quitSignal();

}  // namespace platform
