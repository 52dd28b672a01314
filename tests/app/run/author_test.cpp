// The authoring tool's automatic attach on a copy of the shipped scene.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/app/run_command.h"
#include "tests/common/scratch_dir.h"

using nlohmann::json;

namespace {

// The tool's stderr is folded into its stdout, so out carries error lines too and the bad-input
// test can look at them.
torvane_test::CommandResult Author(const std::string& args) {
  return torvane_test::RunCommand(std::string(TORVANE_AUTHOR_BIN) + " " + args + " 2>&1");
}

// Returns a reference into the given scene, so an edit through it changes the document that is
// later written to disk and compared.
json& Stage(json& scene) {
  for (json& o : scene["objects"])
    if (o["name"] == "Stage") return o;
  throw std::runtime_error("no stage");
}

TEST(AuthorTest, AttachFillsThePlateListAndSetsDepthsKeepingTemplates) {
  std::ifstream in(TORVANE_SOURCE_DIR "/content/Scenes/Ingame.json");
  json scene = json::parse(in);
  json& stage = Stage(scene);
  const json shipped = stage["components"][0]["_plateSetDatas"];  // what attach must rebuild
  ASSERT_FALSE(shipped.empty());
  // With the list empty, a result that matches the shipped list can only come from the attach run
  // itself.
  stage["components"][0]["_plateSetDatas"] = json::array();
  stage["children"][2]["transform"]["position"][2] = 9;  // a layer out of place
  stage["children"][0]["children"][0]["children"][2]["transform"]["position"][2] = 0.7;  // a piece
  const torvane_test::ScratchDir dir;
  const std::string file = dir / "AuthorScene.json";
  std::ofstream(file) << scene.dump();

  // The tool rewrites the scratch copy in place and takes its content folder from the source tree,
  // so the shipped scene stays untouched.
  const auto r = Author("attach --content " TORVANE_SOURCE_DIR "/content " + file);
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream back(file);
  json out = json::parse(back);
  json& s = Stage(out);
  const json& list = s["components"][0]["_plateSetDatas"];
  ASSERT_EQ(list.size(), shipped.size());
  // The lists are compared by index, so the rebuilt one must also keep the shipped order of
  // plates.
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]["LayerIndex"], shipped[i]["LayerIndex"]) << i;
    EXPECT_EQ(list[i]["PieceVMs"].size(), shipped[i]["PieceVMs"].size()) << i;
    EXPECT_TRUE(list[i]["PlateVM"].contains("ref")) << i;
  }
  EXPECT_EQ(s["children"][2]["transform"]["position"][2], 2.0) << "layer 2 at 2 x _layerDistance";
  const json& piece = s["children"][0]["children"][0]["children"][2];
  EXPECT_EQ(piece["transform"]["position"][2], -0.1) << "the stage's _pieceDistance";
  EXPECT_TRUE(piece.contains("template")) << "templates stay templates";
  // The rest of the file is as it was.
  stage["components"][0]["_plateSetDatas"] = list;
  // The stage reference still points into scene. Giving it the three values attach may change
  // turns scene into the full expected document, and the comparison below then fails on an edit
  // anywhere else.
  stage["children"][2]["transform"]["position"][2] = 2.0;
  stage["children"][0]["children"][0]["children"][2]["transform"]["position"][2] = -0.1;
  EXPECT_EQ(out, scene);
}

TEST(AuthorTest, BadInputIsOneLineAndStatusTwo) {
  // The three cases are a scene that does not exist, an unknown command and a command without its
  // file.
  for (const char* args : {"attach /nonexistent/Scene.json", "frobnicate x.json", "attach"}) {
    const auto r = Author(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << args << ": " << r.out;
  }
}

}  // namespace
