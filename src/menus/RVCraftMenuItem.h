#pragma once

// The tabs of the craft screen.
enum class RVCraftMenuItem : int { Parts = 0, Crates = 1, Yard = 2 };
