#pragma once
#include <optional>
#include <string>

// What keeps the game from starting: a resource it cannot run without, and where in it.
struct RVStartupProblem {
    std::string resource;  // "Text/cities", "Atlases/game", ...
    int line = 0;          // 1-based line of a table; 0 for the resource as a whole
    std::string what;      // "is missing", "the row does not read", ...

    // "Text/cities line 7: the row does not read"
    std::string message() const;
};

// The checks made at start-up before any save is read, so that a fault of the game's own files is
// never taken for a fault of the player's save.
class RVStartupCheck {
public:
    // The data tables, row by row; the first fault found.
    static std::optional<RVStartupProblem> CheckTables();
};
