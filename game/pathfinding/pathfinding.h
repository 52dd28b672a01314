#pragma once
// Two general A* searches that no stage code calls: one over the cells of a rectangular grid with
// four-way unit moves, one over a graph of waypoints placed in a scene.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphic.h"

namespace Torvane {

using engine::Vector2Int;

// Grid A*: Manhattan heuristic, neighbours in the order left, right, up, down. A cell is opened
// once, by the first node that reaches it; the next node is the least score, then the least cost,
// then the earliest opened. The open set is a binary heap on exactly that order, so the routes are
// those of a linear scan of the open list at O(log n) a step.
class AStar {
 public:
  enum class NodeStatus : std::int32_t { None = 0, Open = 1, Closed = 2 };

  class Node {
   public:
    NodeStatus Status() const { return status_; }
    Vector2Int Grid() const { return grid_; }
    std::int32_t Cost() const { return cost_; }
    std::int32_t HeuristicCost() const { return heuristic_cost_; }
    const Node* Parent() const { return parent_; }

    void Reset();
    void Open(Vector2Int grid, std::int32_t cost, Node* parent, Vector2Int goal);
    void Close() { status_ = NodeStatus::Closed; }

   private:
    NodeStatus status_ = NodeStatus::None;
    Vector2Int grid_{0, 0};
    std::int32_t cost_ = 0;
    std::int32_t heuristic_cost_ = 0;
    Node* parent_ = nullptr;
    friend class AStar;
  };

  class NodeMap {
   public:
    void Reset(int x, int y);
    bool IsInside(int x, int y) const;
    Node* Get(int x, int y);
    const Node* Get(int x, int y) const { return const_cast<NodeMap*>(this)->Get(x, y); }
    // Stores a copy of the node at its cell when the cell is inside; returns the stored node.
    Node* Set(const Node& node);
    int width() const { return width_; }
    int height() const { return height_; }

   private:
    std::vector<Node> _nodeMap;  // [x * height + y]
    int width_ = 0, height_ = 0;
    bool created_ = false;
  };

  static constexpr int SEARCH_MAX = 1200;
  static constexpr std::array<Vector2Int, 4> _searchPos{
      {Vector2Int{-1, 0}, Vector2Int{1, 0}, Vector2Int{0, 1}, Vector2Int{0, -1}}};

  using ObstacleTest = std::function<bool(Vector2Int)>;

  AStar() = default;

  // The route without the start, first step on top and the goal at the bottom; empty when start
  // equals goal; none when the reachable region runs out or SEARCH_MAX steps pass. Throws
  // std::invalid_argument for a missing obstacle test or a negative size.
  std::optional<std::stack<Vector2Int>> GetRoute(Vector2Int size, Vector2Int start, Vector2Int goal,
                                                 const ObstacleTest& checkObstacle);

  // Search steps of the last GetRoute, and its nodes, for the demo and the benchmarks.
  int lastSteps() const { return last_steps_; }
  const NodeMap& nodeMap() const { return _map; }

 private:
  struct OpenEntry {
    std::int32_t score, cost;
    std::uint32_t order;  // opening order
    Node* node;
  };
  Node* SearchStep(Node& current, Vector2Int goal, const ObstacleTest& checkObstacle);

  NodeMap _map;
  std::vector<OpenEntry> _openList;  // a min-heap on (score, cost, order)
  std::uint32_t opened_ = 0;
  Node outside_start_;  // the start node when the start lies outside the grid
  int last_steps_ = 0;
};

namespace Olvek {

// A node of a waypoint graph: its world position and its directed edges (an edge from A to B
// exists when B is in A's list).
class WayPoint : public engine::Behaviour {
 public:
  const std::vector<engine::Ref<WayPoint>>& Relations() const { return _relations; }
  std::vector<engine::Ref<WayPoint>> _relations;
};

enum class NodeStatus : std::int32_t { None = 0, Open = 1, Close = 2, Exclude = 3 };

class AStarNode {
 public:
  explicit AStarNode(WayPoint* wayPoint) : WayPoint_(wayPoint) {}

  AStarNode* Parent = nullptr;
  WayPoint* wayPoint() const { return WayPoint_; }
  NodeStatus Status = NodeStatus::None;
  float Total = 0;
  float Estimated = 0;
  float Score() const { return Total + Estimated; }

  void Open(AStarNode* previous, const AStarNode& goal);
  void ResetStatus();

 private:
  WayPoint* WayPoint_;
};

// Waypoint A* on squared distances (cost and estimate alike). The search stops the moment the
// end waypoint is first reached as a neighbour; nodes are opened once and never revised.
class AStar {
 public:
  enum class SearchStateType : std::int32_t {
    None = 0,
    Searching = 1,
    Completed = 2,
    Incomplete = 3,
    Error = 4
  };

  // Sorted by score; equal scores keep their arrival order.
  class PriorityAStarNodeQueue {
   public:
    void Push(AStarNode* node);
    AStarNode* Pop();
    void Remove(AStarNode* node);
    void Clear() { _list.clear(); }
    const std::vector<AStarNode*>& list() const { return _list; }

   private:
    std::vector<AStarNode*> _list;
  };

  // Empty (or destroyed) entries are skipped; a waypoint listed twice keeps the node made last.
  explicit AStar(const std::vector<engine::Ref<WayPoint>>& wayPoints);

  // Start and end included, in travel order. Throws std::invalid_argument when the start is not
  // a waypoint of this search or a Relations list has an empty entry, std::out_of_range when the
  // end is not one, and std::logic_error when no route is found.
  std::vector<WayPoint*> GetRoute(WayPoint* startPoint, WayPoint* endPoint);
  // Clears every node and the open list; call it before every search but the first.
  void ResetNode();

  SearchStateType searchState() const { return _searchState; }
  const std::unordered_map<const WayPoint*, std::unique_ptr<AStarNode>>& NodeTable() const {
    return node_table_;
  }
  const PriorityAStarNodeQueue& openList() const { return _openList; }

 private:
  SearchStateType SearchStep(WayPoint* endPoint, const AStarNode& goal);

  PriorityAStarNodeQueue _openList;
  SearchStateType _searchState = SearchStateType::None;
  std::unordered_map<const WayPoint*, std::unique_ptr<AStarNode>> node_table_;
};

}  // namespace Olvek

// Demo scenes: each search shown in the window, with what it found in a label.

// A grid of cells with seeded obstacles. Left click sets the goal, right click the start, N draws
// new obstacles; the route, the cells the search closed and its figures are shown.
class GridSearchDemo : public engine::Behaviour {
 public:
  int width = 24, height = 14;
  float obstacleRate = 0.2f;
  int seed = 7;
  int startX = 1, startY = 1, goalX = 22, goalY = 12;
  engine::Ref<engine::Text> _label;

  void OnStart() override;
  void OnUpdate() override;

  // Searches from the start to this goal and redraws.
  void SetGoal(Vector2Int goal);
  void SetStart(Vector2Int start);
  // The cell under a world point, which may lie outside the grid.
  Vector2Int CellAt(engine::Vector3 world) const;
  bool Blocked(Vector2Int c) const;
  const std::optional<std::vector<Vector2Int>>& route() const { return route_; }
  const std::string& labelText() const { return label_text_; }

 private:
  void Roll();
  void Search();
  void Paint();
  engine::Vector3 CellCentre(Vector2Int c) const;
  std::vector<char> blocked_;
  std::vector<engine::Ref<engine::MeshRenderer>> cells_;
  AStar search_;
  std::optional<std::vector<Vector2Int>> route_;
  std::string label_text_;
  int rolls_ = 0;
};

// A graph of waypoints (the children of this object) with their links drawn as arrows. A click on
// a waypoint picks the start, the next the end; the route is drawn, or the search state shown
// when there is none.
class WaypointDemo : public engine::Behaviour {
 public:
  engine::Ref<Olvek::WayPoint> _start, _end;  // the first route shown
  engine::Ref<engine::Text> _label;

  void OnStart() override;
  void OnUpdate() override;

  // Picks a waypoint as the start (first) or the end (second) of the next search.
  void Pick(Olvek::WayPoint* w);
  Olvek::WayPoint* WayPointAt(engine::Vector3 world) const;
  const std::vector<Olvek::WayPoint*>& route() const { return route_; }
  const std::string& labelText() const { return label_text_; }

 private:
  void Search();
  void Redraw();
  std::vector<Olvek::WayPoint*> points_;
  std::vector<engine::Ref<engine::MeshRenderer>> discs_;
  engine::Ref<engine::MeshFilter> route_links_;
  Olvek::WayPoint* picked_ = nullptr;  // a start waiting for its end
  std::vector<Olvek::WayPoint*> route_;
  std::string label_text_;
};

}  // namespace Torvane
