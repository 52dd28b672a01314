#pragma once
// The authoring checks of a stage that need no play: kind counts against the orders, pieces that
// can never be freed, and plates whose fall crosses a plate they collide with.

#include <string>
#include <vector>

#include "game/authoring/board.h"

namespace Torvane::authoring {

// One line per problem.
std::vector<std::string> CheckBoard(const Board& b);

// Whether two polygons overlap (touching edges count).
bool Overlap(const Polygon& a, const Polygon& b);

}  // namespace Torvane::authoring
