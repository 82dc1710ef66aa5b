/*
 * Selects the particle effect an RVDialog is built with, if any.
 */
#pragma once

enum class RVDlgEffect : int { None = 0, Confetti = 1, Splinters = 2, Breakdown = 3, MakeItRain = 4 };
