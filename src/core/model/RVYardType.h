/*
 * Stored in blocks by number; none is the highest value accepted on reading.
 */
#pragma once

enum class RVYardType : int { engine = 0, fuel = 1, none = 2 };
