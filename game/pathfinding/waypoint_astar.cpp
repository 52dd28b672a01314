/*
 * Finds a route through a graph of waypoints by expanding the waiting node with the lowest score
 * until the end turns up as a neighbour. The constructor makes one node per waypoint, and searches
 * write their costs, parents and states into these same nodes. GetRoute opens the start, repeats
 * SearchStep while the state is Searching, then follows the parents back from the end.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/field_codec.h"
#include "engine/core/scene_object.h"
#include "game/pathfinding/pathfinding.h"

namespace Torvane::Olvek {

namespace {

// Squared distance of the waypoints' world positions, read now: both the cost and the estimate
// use it without a square root.
float SquaredDistance(const WayPoint& a, const WayPoint& b) {
  const engine::Vector3 d = a.transform().position() - b.transform().position();
  // Squaring favours several short edges over a long one: a single edge of length 4 costs 16, two
  // of length 2 cost 8 together.
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

std::string NameOf(const WayPoint* w) {
  return w ? "\"" + w->gameObject().path() + "\"" : "none";
}

}  // namespace

void AStarNode::Open(AStarNode* previous, const AStarNode& goal) {
  // Legs of 3 and then 4 total 9 + 16 = 25. The start has no previous node and keeps its Total,
  // which is 0 in a new or reset node.
  if (previous) Total = previous->Total + SquaredDistance(*previous->WayPoint_, *WayPoint_);
  Estimated = SquaredDistance(*WayPoint_, *goal.WayPoint_);
  Parent = previous;
  Status = NodeStatus::Open;
}

void AStarNode::ResetStatus() {
  Parent = nullptr;
  Estimated = 0;
  Status = NodeStatus::None;
  Total = 0;
}

void AStar::PriorityAStarNodeQueue::Push(AStarNode* node) {
  const float score = node->Score();
  // The strict comparison puts a new node behind its equals: pushing 5 into 2, 5, 9 gives 2, 5, 5,
  // 9 with the new one third.
  auto it = std::find_if(_list.begin(), _list.end(),
                         [score](const AStarNode* n) { return n->Score() > score; });
  _list.insert(it, node);
}

AStarNode* AStar::PriorityAStarNodeQueue::Pop() {
  if (_list.empty()) return nullptr;
  AStarNode* front = _list.front();
  _list.erase(_list.begin());
  return front;
}

void AStar::PriorityAStarNodeQueue::Remove(AStarNode* node) {
  auto it = std::find(_list.begin(), _list.end(), node);
  if (it != _list.end()) _list.erase(it);
}

AStar::AStar(const std::vector<engine::Ref<WayPoint>>& wayPoints) {
  // Each node is allocated separately, so the raw pointers in Parent and in the open list stay
  // valid when the table grows.
  for (const auto& w : wayPoints)
    if (WayPoint* p = w.TryGet()) node_table_[p] = std::make_unique<AStarNode>(p);
}

void AStar::ResetNode() {
  // A node left open or closed by an earlier search would be skipped as a neighbour, and old
  // totals would carry over.
  for (auto& [w, node] : node_table_) node->ResetStatus();
  _openList.Clear();
}

std::vector<WayPoint*> AStar::GetRoute(WayPoint* startPoint, WayPoint* endPoint) {
  auto start = node_table_.find(startPoint);
  if (start == node_table_.end())
    throw std::invalid_argument("WayPointの中にstartPointが含まれていません。");
  auto end = node_table_.find(endPoint);
  if (end == node_table_.end())
    throw std::out_of_range("waypoint search: the end point " + NameOf(endPoint) +
                            " is not one of the search's waypoints");
  const AStarNode& goal = *end->second;
  start->second->Open(nullptr, goal);
  _openList.Push(start->second.get());

  // The loop ends because a node is opened as a neighbour only from state None: the list runs dry
  // unless the end or an error comes first.
  _searchState = SearchStateType::Searching;
  while (_searchState == SearchStateType::Searching) SearchStep(endPoint, goal);
  if (_searchState != SearchStateType::Completed)
    throw std::logic_error("検索未完了ではルートを取得できません。");

  std::vector<WayPoint*> route;
  // The start is the node without a parent, so it stops the walk and is added separately. When
  // start and end are the same, the route is that one waypoint.
  for (const AStarNode* n = &goal; n->Parent; n = n->Parent) route.push_back(n->wayPoint());
  route.push_back(startPoint);
  std::reverse(route.begin(), route.end());
  return route;
}

AStar::SearchStateType AStar::SearchStep(WayPoint* endPoint, const AStarNode& goal) {
  if (_searchState != SearchStateType::Searching) return _searchState;
  AStarNode* node = _openList.Pop();
  if (!node) return _searchState = SearchStateType::Incomplete;
  node->Status = NodeStatus::Close;
  // Only when the start is the end: every other way to the end stops below.
  if (node->wayPoint() == endPoint) return _searchState = SearchStateType::Completed;

  const auto& relations = node->wayPoint()->Relations();
  for (std::size_t i = 0; i < relations.size(); ++i) {
    WayPoint* r = relations[i].TryGet();
    if (!r) {
      // Set before the throw, so that searchState() reports the error afterwards.
      _searchState = SearchStateType::Error;
      throw std::invalid_argument("waypoint search: " + NameOf(node->wayPoint()) +
                                  " has an empty entry at Relations[" + std::to_string(i) + "]");
    }
    auto it = node_table_.find(r);
    // A link to a waypoint outside the table ends the search; GetRoute then throws
    // std::logic_error.
    if (it == node_table_.end()) return _searchState = SearchStateType::Error;
    AStarNode* next = it->second.get();
    if (next->Status != NodeStatus::None) continue;
    next->Open(node, goal);
    _openList.Push(next);
    // The end was queued just above, so it is closed and taken out again. The remaining neighbours
    // are not opened.
    if (r == endPoint) {
      next->Status = NodeStatus::Close;
      _openList.Remove(next);
      return _searchState = SearchStateType::Completed;
    }
  }
  return _searchState;
}

TORVANE_TYPE(WayPoint, "WayPoint") {
  t.Field("_relations", &WayPoint::_relations);
}

}  // namespace Torvane::Olvek
