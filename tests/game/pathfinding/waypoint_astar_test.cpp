// Waypoint A*: squared distances, the early stop, push order, reuse through ResetNode, one-way
// edges, the errors, and relations loaded from a scene file.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/pathfinding/pathfinding.h"
#include "tests/common/scratch_dir.h"

using namespace engine;
using Torvane::Olvek::AStar;
using Torvane::Olvek::AStarNode;
using Torvane::Olvek::NodeStatus;
using Torvane::Olvek::WayPoint;
using State = AStar::SearchStateType;

namespace {

// Builds small waypoint graphs by name. A test creates its points, links them, then passes All()
// or a table of its own to an AStar; the order of the Link text is the order of the relations,
// which several expected routes depend on.
class WaypointTest : public ::testing::Test {
 protected:
  WayPoint* Point(const std::string& name, Vector3 position) {
    SceneObject& o = CreateObject(name);
    o.transform().set_position(position);
    return points_[name] = &o.AddComponent<WayPoint>();
  }
  // "A>B" adds an edge from A to B; "A-B" adds both.
  void Link(const std::string& edges) {
    // Each entry is three characters and a space, hence the step of 4: in "A>B B-C" the entries
    // start at 0 and 4. Names must therefore be single letters, and at() throws if a point was not
    // created beforehand.
    for (size_t i = 0; i + 2 < edges.size() + 1; i += 4) {
      WayPoint* a = points_.at(edges.substr(i, 1));
      WayPoint* b = points_.at(edges.substr(i + 2, 1));
      a->_relations.push_back(b);
      if (edges[i + 1] == '-') b->_relations.push_back(a);
    }
  }
  std::vector<Ref<WayPoint>> All() const {
    std::vector<Ref<WayPoint>> all;
    // The map iterates by name, so the table order does not depend on the order in which points
    // were created.
    for (const auto& [n, p] : points_) all.push_back(p);
    return all;
  }
  std::string Names(const std::vector<WayPoint*>& route) const {
    std::string s;
    for (WayPoint* w : route) s += w->gameObject().name();
    return s;
  }
  std::string RouteOf(AStar& search, const std::string& from, const std::string& to) {
    return Names(search.GetRoute(points_.at(from), points_.at(to)));
  }
  WayPoint* P(const std::string& n) { return points_.at(n); }

  Runtime rt;
  std::map<std::string, WayPoint*> points_;
};

TEST_F(WaypointTest, RoutesFollowTheRulesOfTheSearch) {
  // A square with a long diagonal: A(0,0) B(1,0) C(2,0) D(1,3) E(5,5) F(9,9).
  Point("A", {0, 0, 0});
  Point("B", {1, 0, 0});
  Point("C", {2, 0, 0});
  Point("D", {1, 3, 0});
  Point("E", {5, 5, 0});
  Point("F", {9, 9, 0});
  Link("A>B B>C A>D D>E");
  P("A")->_relations.push_back(P("C"));  // A lists B first, then D, then C
  // E can be reached through D or C. Towards F, D scores 10 + 100 = 110 against 146 for B and 134
  // for C, so D is expanded first and E gets D as its parent.
  Link("E>F C>E");
  struct Case {
    const char* from;
    const char* to;
    const char* route;
  } cases[] = {
      {"A", "A", "A"},  // start = end: one element
      {"A", "B", "AB"},
      // C is taken the moment A's relations reach it, though A, B, C is cheaper
      // (1 + 1 against 4 in squared distance).
      {"A", "C", "AC"},
      // From A: B (score 1 + 41), D (10 + 20), C (4 + 34); D is popped first, reaches E.
      {"A", "E", "ADE"},
      {"A", "F", "ADEF"},
  };
  for (const Case& c : cases) {
    // A new instance for each case, because a finished search leaves its nodes and open list
    // filled until ResetNode.
    AStar search(All());
    EXPECT_EQ(RouteOf(search, c.from, c.to), c.route) << c.from << " to " << c.to;
    EXPECT_EQ(search.searchState(), State::Completed);
  }
}

TEST_F(WaypointTest, CostAndEstimateAreSquaredDistancesReadAtTheMomentOfUse) {
  WayPoint* a = Point("A", {0, 0, 0});
  WayPoint* b = Point("B", {1, 2, 2});
  WayPoint* c = Point("C", {1, 2, 5});
  AStarNode na(a), nb(b), nc(c);
  // With no parent the total starts at 0; nc only supplies the position that the estimate is
  // measured to.
  na.Open(nullptr, nc);
  EXPECT_FLOAT_EQ(na.Total, 0);
  EXPECT_FLOAT_EQ(na.Estimated, 1 + 4 + 25);
  nb.Open(&na, nc);
  // The parent's total of 0 plus the squared step from A, 1 + 4 + 4.
  EXPECT_FLOAT_EQ(nb.Total, 9);
  EXPECT_FLOAT_EQ(nb.Estimated, 9);
  EXPECT_FLOAT_EQ(nb.Score(), 18);
  EXPECT_EQ(nb.Parent, &na);
  EXPECT_EQ(nb.Status, NodeStatus::Open);
  c->transform().set_position({1, 2, 3});
  // Estimated is a stored field filled in by Open, so the node has to be opened again to see the
  // move: from z 2 to z 3 is now 1.
  nb.Open(&na, nc);
  EXPECT_FLOAT_EQ(nb.Estimated, 1) << "a moved waypoint changes later distances";
  nb.ResetStatus();
  EXPECT_EQ(nb.Parent, nullptr);
  EXPECT_EQ(nb.Status, NodeStatus::None);
  // Both values come from squared distances and cannot be negative, so a sum of zero shows that
  // each one was cleared.
  EXPECT_FLOAT_EQ(nb.Total + nb.Estimated, 0);
}

TEST_F(WaypointTest, EqualScoresLeaveTheQueueInPushOrder) {
  WayPoint* w = Point("W", {0, 0, 0});
  // The nodes are never opened, so their estimates stay equal and Total alone decides the order.
  AStarNode n1(w), n2(w), n3(w), n4(w), n5(w);
  n1.Total = 2;
  n2.Total = 1;
  n3.Total = 2;
  n4.Total = 1;
  n5.Total = 3;
  AStar::PriorityAStarNodeQueue q;
  for (AStarNode* n : {&n1, &n2, &n3, &n4, &n5}) q.Push(n);
  // The two nodes with 1 come first, then the two with 2, then the 3, with push order kept inside
  // each pair.
  EXPECT_EQ(q.list(), (std::vector<AStarNode*>{&n2, &n4, &n1, &n3, &n5}));
  q.Remove(&n1);
  EXPECT_EQ(q.Pop(), &n2);
  EXPECT_EQ(q.Pop(), &n4);
  EXPECT_EQ(q.Pop(), &n3);
  // n5 is still queued at this point, so the null from the next Pop shows that Clear emptied the
  // list.
  q.Clear();
  EXPECT_EQ(q.Pop(), nullptr);

  // In a search: S's two neighbours score the same and are expanded in push order, so the one
  // listed first reaches the end.
  Point("S", {0, 0, 0});
  Point("L", {-1, 1, 0});
  Point("R", {1, 1, 0});
  Point("G", {0, 2, 0});
  // L and R each cost 1 + 1 = 2 and are 2 from G, so both score 4; S lists R first, which puts R
  // ahead.
  Link("S>R S>L L>G R>G");
  AStar search(All());
  EXPECT_EQ(RouteOf(search, "S", "G"), "SRG");
}

TEST_F(WaypointTest, ResetNodeMakesTheInstanceAsGoodAsNew) {
  Point("A", {0, 0, 0});
  Point("B", {1, 0, 0});
  Point("C", {1, 1, 0});
  Point("D", {2, 1, 0});
  Point("E", {-5, 0, 0});
  Link("A-B B-C C-D A-C A-E");
  AStar search(All());
  // B scores 1 + 2 and C scores 2 + 1, so B is expanded first, yet C keeps A as its parent. E
  // scores 25 + 50 = 75 and is still waiting when D is reached, which is why the open list below
  // is not empty.
  EXPECT_EQ(RouteOf(search, "A", "D"), "ACD");
  // Without a reset the first search's nodes and open list are still in place.
  EXPECT_EQ(search.NodeTable().at(P("A"))->Status, NodeStatus::Close);
  EXPECT_EQ(search.NodeTable().at(P("D"))->Parent, search.NodeTable().at(P("C")).get());
  EXPECT_FALSE(search.openList().list().empty());

  search.ResetNode();
  for (const auto& [w, node] : search.NodeTable()) {
    EXPECT_EQ(node->Status, NodeStatus::None);
    EXPECT_EQ(node->Parent, nullptr);
  }
  EXPECT_TRUE(search.openList().list().empty());
  EXPECT_EQ(search.searchState(), State::Completed) << "the state is left for GetRoute to set";
  for (auto [from, to] : {std::pair{"D", "A"}, std::pair{"B", "D"}}) {
    AStar fresh(All());
    // A fresh instance gives the expected route, so any state that survives the reset shows up as
    // a difference.
    EXPECT_EQ(RouteOf(search, from, to), RouteOf(fresh, from, to));
    // The same instance serves the next pair, so it must be reset after each search.
    search.ResetNode();
  }
}

TEST_F(WaypointTest, OneWayEdgesAndFailuresEndTheSearchWithTheirErrors) {
  Point("A", {0, 0, 0});
  Point("B", {1, 0, 0});
  Point("C", {2, 0, 0});
  // X is in points_ but left out of the table below, which is why this test does not use All().
  WayPoint* outsider = Point("X", {3, 0, 0});
  Link("B>A");
  // Holds an empty entry and A twice on purpose, so that three nodes are expected from five
  // entries.
  std::vector<Ref<WayPoint>> table = {P("A"), nullptr, P("B"), P("C"), P("A")};
  auto message = [](auto&& f) -> std::string {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    // Reached when nothing was thrown; the text matches none of the expected messages, so a
    // missing exception fails the comparison.
    return "no error";
  };
  {
    AStar search(table);
    EXPECT_EQ(search.NodeTable().size(), 3u) << "empty entries skipped, duplicates kept once";
    EXPECT_EQ(RouteOf(search, "B", "A"), "BA");
    search.ResetNode();
    // B lists A but A lists nothing, so the search runs out at its first point and asking for the
    // route throws.
    EXPECT_THROW((void)search.GetRoute(P("A"), P("B")), std::logic_error);
    EXPECT_EQ(search.searchState(), State::Incomplete)
        << "the edge from B to A is not followed back";
    search.ResetNode();
    // EXPECT_THROW checks only the type, so the search is reset and run again to compare the text.
    EXPECT_EQ(message([&] { (void)search.GetRoute(P("A"), P("B")); }),
              "検索未完了ではルートを取得できません。");
  }
  {
    AStar search(table);
    EXPECT_EQ(message([&] { (void)search.GetRoute(outsider, P("A")); }),
              "WayPointの中にstartPointが含まれていません。");
    // A missing start and a missing end are told apart by type: invalid_argument for a null start,
    // out_of_range for an end that is null or not in the table.
    EXPECT_THROW((void)search.GetRoute(nullptr, P("A")), std::invalid_argument);
    EXPECT_EQ(search.searchState(), State::None) << "nothing searched";
    // The end not in the table: a clear error before any search, nothing opened.
    EXPECT_THROW((void)search.GetRoute(P("A"), outsider), std::out_of_range);
    EXPECT_THROW((void)search.GetRoute(P("A"), nullptr), std::out_of_range);
    EXPECT_EQ(search.NodeTable().at(P("A"))->Status, NodeStatus::None);
    EXPECT_TRUE(search.openList().list().empty());
  }
  {
    // A relation outside the table ends the search in the error state.
    P("C")->_relations.push_back(outsider);
    AStar search(table);
    EXPECT_EQ(message([&] { (void)search.GetRoute(P("C"), P("A")); }),
              "検索未完了ではルートを取得できません。");
    // The message is the same as for an incomplete search, so only the state distinguishes the two
    // endings.
    EXPECT_EQ(search.searchState(), State::Error);
  }
  {
    // An empty entry in a Relations list is named, not dereferenced.
    P("A")->_relations.push_back(nullptr);
    AStar search(table);
    const std::string m = message([&] { (void)search.GetRoute(P("A"), P("C")); });
    // Link("B>A") added nothing to A, so the null pushed above is its first relation and is
    // reported at index 0.
    EXPECT_NE(m.find("\"A\" has an empty entry at Relations[0]"), std::string::npos) << m;
    EXPECT_EQ(search.searchState(), State::Error);
  }
}

TEST_F(WaypointTest, RelationsLoadFromASceneFileAsReferences) {
  const torvane_test::ScratchDir dir;
  const std::string file = dir / "Waypoints.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the scene reads it. A refers to ids 2 and 3, which appear later in the file, so
  // references have to resolve forwards as well.
  std::ofstream(file) << R"({"objects": [
    {"name": "A", "transform": {"position": [0, 0, 0]},
     "components": [{"type": "WayPoint", "id": 1, "_relations": [{"ref": 2}, {"ref": 3}]}]},
    {"name": "B", "transform": {"position": [4, 0, 0]},
     "components": [{"type": "WayPoint", "id": 2, "_relations": [{"ref": 3}]}]},
    {"name": "C", "transform": {"position": [4, 4, 0]},
     "components": [{"type": "WayPoint", "id": 3, "_relations": [null]}]}
  ]})";
  // The path is captured by value because the builder is stored and runs later, when the scene is
  // loaded.
  SceneManager::RegisterScene("Waypoints", [file](Scene& s) { content::BuildScene(s, file); });
  Scene& s = SceneManager::LoadSceneNow("Waypoints");
  WayPoint* a = s.Find("A")->GetComponent<WayPoint>();
  WayPoint* b = s.Find("B")->GetComponent<WayPoint>();
  WayPoint* c = s.Find("C")->GetComponent<WayPoint>();
  ASSERT_EQ(a->Relations().size(), 2u);
  EXPECT_EQ(a->Relations()[0].TryGet(), b);
  EXPECT_EQ(a->Relations()[1].TryGet(), c);
  AStar search({a, b, c});
  // A lists B first, but C is among A's own relations and is taken directly, so B does not appear
  // in the route.
  EXPECT_EQ(Names(search.GetRoute(a, c)), "AC");
  search.ResetNode();
  EXPECT_EQ(Names(search.GetRoute(b, c)), "BC");
  search.ResetNode();
  EXPECT_THROW((void)search.GetRoute(c, a), std::invalid_argument) << "C's null relation";
}

}  // namespace
