#pragma once

namespace platform::testing {

// A slow disk under every SQLite store this process opens from now on (one opened before keeps the
// disk it had): each sync of a store file (the
// step of a commit that waits for the disk) first waits syncMs. Tests and benchmarks use it to see that
// the game goes on while its store commits; `railvane --slow-store MS` runs the program on it.
// With log set, each sync says on standard error when it starts and ends waiting, so a test that kills
// the program can tell whether the kill came during a commit.
void slowDownStoreDisk(int syncMs, bool log = false);

// While held, every sync of a store file on the slow disk waits (at most 10 s) until release: a test
// holds a commit under way for as long as it looks at the game.
void holdStoreSyncs();
void releaseStoreSyncs();
// Syncs waiting on the hold just now.
int heldStoreSyncs();

}  // namespace platform::testing
