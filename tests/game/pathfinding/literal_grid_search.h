/*
 * Runs A* over a rectangular grid with unit moves and a Manhattan estimate. GetRoute clears the
 * nodes, opens the start and calls Step until the current cell is the goal; a Step opens or closes
 * the unvisited neighbours, closes its own cell and hands back the next one to expand. The open
 * list and the parent links point into map_, so the array must stay in place during a search.
 * Nodes, open list and step count live in the instance, so one instance runs one search at a time.
 */
#pragma once
// The grid search written the plain way: an open list in insertion order, pruned of closed nodes
// and scanned whole for the least score (then cost, then earliest) at every step. The heap search
// must give exactly its routes; the search benchmark measures both.

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stack>
#include <vector>

#include "engine/math/math.h"

namespace torvane_test {

using engine::Vector2Int;

class LiteralGridSearch {
 public:
  std::optional<std::stack<Vector2Int>> GetRoute(Vector2Int size, Vector2Int start, Vector2Int goal,
                                                 const std::function<bool(Vector2Int)>& blocked) {
    steps_ = 0;
    // The array is reallocated only when the size changes; otherwise the nodes are cleared in
    // place, since a leftover status would make Step skip the cell.
    if (!map_ || size != size_) {
      size_ = size;
      map_ = std::make_unique<Node[]>(static_cast<std::size_t>(size.x) * size.y);
    } else {
      for (int i = 0; i < size.x * size.y; ++i) map_[i] = Node{};
    }
    open_.clear();
    Node start_node;
    Open(start_node, start, 0, nullptr, goal);
    Node* current = Get(start);
    if (current) {
      *current = start_node;
    } else {
      // A start outside the grid has no slot in map_. It is kept in a member because the cells
      // opened from it store its address as their parent.
      outside_ = start_node;
      current = &outside_;
    }
    int steps = 0;
    while (current->grid != goal) {
      current = Step(*current, goal, blocked);
      // A step that finds nothing left to expand is not counted, so steps() keeps the number of
      // the last successful one.
      if (!current) return std::nullopt;
      steps_ = ++steps;
      // Tested after counting, so a search cut off here reports 1201 steps, and a goal first
      // reached on step 1201 is also refused.
      if (steps > 1200) return std::nullopt;
    }
    std::stack<Vector2Int> route;
    // Pushing from the goal backwards leaves the first move on top. The start is not pushed, so
    // start equal to goal gives an empty stack.
    for (int i = 0; i <= steps && current->grid != start; ++i) {
      route.push(current->grid);
      current = current->parent;
    }
    return route;
  }
  int steps() const { return steps_; }

 private:
  struct Node {
    int status = 0;  // none, open, closed
    Vector2Int grid{0, 0};
    int cost = 0, heuristic = 0;
    Node* parent = nullptr;
  };
  static void Open(Node& n, Vector2Int grid, int cost, Node* parent, Vector2Int goal) {
    n.grid = grid;
    n.cost = cost;
    n.status = 1;
    n.parent = parent;
    n.heuristic = std::abs(goal.x - grid.x) + std::abs(goal.y - grid.y);
  }
  Node* Get(Vector2Int c) {
    if (c.x < 0 || c.y < 0 || c.x >= size_.x || c.y >= size_.y) return nullptr;
    return &map_[static_cast<std::size_t>(c.x) * size_.y + c.y];
  }
  Node* Step(Node& c, Vector2Int goal, const std::function<bool(Vector2Int)>& blocked) {
    // The order matters: it decides which of two equal cells enters the open list first, and so
    // which route wins a tie.
    static const Vector2Int kOffsets[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (const Vector2Int& d : kOffsets) {
      const Vector2Int cell = c.grid + d;
      Node* n = Get(cell);
      if (!n || n->status != 0) continue;
      // The obstacle test runs before the goal comparison, so it is called for the goal too,
      // though a blocked goal is still opened.
      if (!blocked(cell) || cell == goal) {
        Open(*n, cell, c.cost + 1, &c, goal);
        open_.push_back(n);
      } else {
        n->status = 2;
      }
    }
    c.status = 2;
    std::erase_if(open_, [](const Node* n) { return n->status != 1; });
    if (open_.empty()) return nullptr;
    int min_score = open_[0]->cost + open_[0]->heuristic;
    for (const Node* n : open_) min_score = std::min(min_score, n->cost + n->heuristic);
    Node* best = nullptr;
    // The strict comparison keeps the earliest node when score and cost are both equal, because
    // open_ is in insertion order.
    for (Node* n : open_)
      if (n->cost + n->heuristic == min_score && (!best || n->cost < best->cost)) best = n;
    return best;
  }

  Vector2Int size_{0, 0};
  std::unique_ptr<Node[]> map_;
  std::vector<Node*> open_;
  Node outside_;
  int steps_ = 0;
};

}  // namespace torvane_test
