#pragma once
#include <cstdint>

// The pages the shell can make current (RVShell::GoToPage).
enum class RVPageType : int32_t { None = 0, TrainPage = 1, MapPage = 2, StationPage = 3 };
