#pragma once
#include <cstdint>

// The pages RVGame::GoToPage can make current.
enum class RVPageType : int32_t { None = 0, TrainPage = 1, MapPage = 2, StationPage = 3 };
