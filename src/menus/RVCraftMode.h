#pragma once

// What a craft confirmation builds.
enum class RVCraftMode : int { NewEngine = 0, NewFuel = 1 };
