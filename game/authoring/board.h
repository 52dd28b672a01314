#pragma once
// A stage as the solver sees it: the pieces (kind, layer, tap outline), the plates (layer,
// outline, pieces), the orders and the stock size, read from the assembled scene. Plates cover
// from their outlines: at rest while pinned, hanging straight down from their last piece, gone
// once empty.

#include <string>
#include <vector>

#include "engine/math/math.h"

namespace Torvane::authoring {

using Polygon = std::vector<engine::Vector2>;

struct BoardPiece {
  std::string path;  // the object path a script taps
  int kind = 0;
  int layer = 0;
  int plate = -1;  // index into Board::plates
  engine::Vector2 centre;
  Polygon outline;  // the tap outline in world space
};

struct BoardPlate {
  std::string path;
  int layer = 0;
  Polygon outline;  // world space, pinned
  std::vector<int> pieces;
  bool hangs = true;  // a plate hangs from its last piece
  bool drops = true;  // and drops when it has none
};

struct BoardOrder {
  int kind = 0;
  int count = 0;
};

struct Board {
  std::vector<BoardPiece> pieces;
  std::vector<BoardPlate> plates;
  std::vector<BoardOrder> orders;
  int stockCount = 0;
  float stopZoneTop = -1e9f;  // where dropped plates leave the board
};

// Reads the board of the active scene once its stage has been assembled.
Board ReadBoard();

bool Inside(const Polygon& poly, engine::Vector2 p);
// The outline of a plate hanging at rest from `pivot`: turned about it until its centre of area
// lies straight below.
Polygon HangingAtRest(const Polygon& outline, engine::Vector2 pivot);
engine::Vector2 Centroid(const Polygon& poly);

}  // namespace Torvane::authoring
