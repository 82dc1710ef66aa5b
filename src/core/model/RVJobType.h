#pragma once

// Kinds of job; the numbers are stored in the save ("t" of a job block).
enum class RVJobType : int {
    Standard = 0,
    LocalEvent = 1,
    GlobalEvent = 2,
    VIP = 3,
    Parts = 4,
    Crate = 5,
    SpecialCrate = 6,
};
