#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "game/pathfinding/pathfinding.h"

namespace Torvane {

namespace {

// std::push_heap keeps the greatest on top; "greater" puts the least (score, cost, order) there.
constexpr auto kAfter = [](const auto& a, const auto& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.cost != b.cost) return a.cost > b.cost;
  return a.order > b.order;
};

}  // namespace

void AStar::Node::Reset() {
  parent_ = nullptr;
  status_ = NodeStatus::None;
  cost_ = 0;
  heuristic_cost_ = 0;
  grid_ = {0, 0};
}

void AStar::Node::Open(Vector2Int grid, std::int32_t cost, Node* parent, Vector2Int goal) {
  grid_ = grid;
  cost_ = cost;
  status_ = NodeStatus::Open;
  parent_ = parent;
  heuristic_cost_ = std::abs(goal.x - grid.x) + std::abs(goal.y - grid.y);
}

void AStar::NodeMap::Reset(int x, int y) {
  if (!created_ || x != width_ || y != height_) {
    _nodeMap.assign(static_cast<std::size_t>(x) * static_cast<std::size_t>(y), Node{});
    width_ = x;
    height_ = y;
    created_ = true;
    return;
  }
  for (Node& n : _nodeMap) n.Reset();
}

bool AStar::NodeMap::IsInside(int x, int y) const {
  return created_ && x >= 0 && x < width_ && y >= 0 && y < height_;
}

AStar::Node* AStar::NodeMap::Get(int x, int y) {
  if (!IsInside(x, y)) return nullptr;
  return &_nodeMap[static_cast<std::size_t>(x) * height_ + y];
}

AStar::Node* AStar::NodeMap::Set(const Node& node) {
  Node* cell = Get(node.Grid().x, node.Grid().y);
  if (cell) *cell = node;
  return cell;
}

std::optional<std::stack<Vector2Int>> AStar::GetRoute(Vector2Int size, Vector2Int start,
                                                      Vector2Int goal,
                                                      const ObstacleTest& checkObstacle) {
  if (!checkObstacle) throw std::invalid_argument("AStar::GetRoute: the obstacle test is missing");
  if (size.x < 0 || size.y < 0)
    throw std::invalid_argument("AStar::GetRoute: the grid size " + std::to_string(size.x) + " x " +
                                std::to_string(size.y) + " is negative");
  last_steps_ = 0;
  _map.Reset(size.x, size.y);
  _openList.clear();
  opened_ = 0;

  // The start node replaces the map's node at its cell; it is never on the open list.
  Node start_node;
  start_node.Open(start, 0, nullptr, goal);
  Node* current = _map.Set(start_node);
  if (!current) {
    outside_start_ = start_node;
    current = &outside_start_;
  }

  int steps = 0;
  while (current->Grid() != goal) {
    current = SearchStep(*current, goal, checkObstacle);
    if (!current) return std::nullopt;
    last_steps_ = ++steps;
    if (steps > SEARCH_MAX) return std::nullopt;
  }

  std::stack<Vector2Int> route;
  for (int i = 0; i <= steps && current && current->Grid() != start; ++i) {
    route.push(current->Grid());
    current = current->parent_;
  }
  return route;
}

AStar::Node* AStar::SearchStep(Node& c, Vector2Int goal, const ObstacleTest& checkObstacle) {
  for (const Vector2Int& d : _searchPos) {
    const Vector2Int n = c.Grid() + d;
    Node* node = _map.Get(n.x, n.y);
    if (!node || node->Status() != NodeStatus::None) continue;
    // The goal is entered even when the test reports it blocked.
    if (!checkObstacle(n) || n == goal) {
      node->Open(n, c.Cost() + 1, &c, goal);
      _openList.push_back({node->Cost() + node->HeuristicCost(), node->Cost(), opened_++, node});
      std::push_heap(_openList.begin(), _openList.end(), kAfter);
    } else {
      node->Close();
    }
  }
  // c was the top of the heap (or the start, which never is on it); closing it removes it.
  c.Close();
  if (_openList.empty()) return nullptr;
  // The returned node would stay listed until the next step closes it; popping it now is the same.
  std::pop_heap(_openList.begin(), _openList.end(), kAfter);
  Node* next = _openList.back().node;
  _openList.pop_back();
  return next;
}

}  // namespace Torvane
