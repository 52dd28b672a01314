// The resource facades over a small resource store written for the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/renderers.h"
#include "game/framework/orv_resource.h"
#include "tests/common/scratch_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes a small Resources folder with sprites, a material, prefabs and a text, points the content
// path at it and loads the assets through both facades. The tests compare contents and addresses
// to show that the facades and their load types reach one shared store, and that an asset which is
// missing or of the wrong kind comes back as null or as an empty list. Asynchronous requests are
// completed by stepping the runtime.
struct ResourceFacadeTest : ::testing::Test {
  void SetUp() override {
    root = scratch.path();
    const fs::path res = root / "Resources";
    fs::create_directories(res / "Sprites" / "Icons");
    fs::create_directories(res / "Materials");
    fs::create_directories(res / "Prefabs");
    fs::create_directories(res / "Texts");
    // A 4 × 4 image with 4 bytes per pixel takes 64 bytes, here all set to 200.
    const std::vector<std::uint8_t> px(4 * 4 * 4, 200);
    // Written before a.png, so the name order checked later cannot come from the order of
    // creation.
    ASSERT_TRUE(WritePng((res / "Sprites" / "Icons" / "b.png").string(), px, 4, 4));
    ASSERT_TRUE(WritePng((res / "Sprites" / "Icons" / "a.png").string(), px, 4, 4));
    ASSERT_TRUE(WritePng((res / "Sprites" / "Panel.png").string(), px, 4, 4));
    // Each of these temporary streams is destroyed at the end of its statement, which flushes and
    // closes the file before anything loads it.
    std::ofstream(res / "Materials" / "Red.json")
        << R"({"shader": "Unlit", "color": [1, 0, 0, 1]})";
    std::ofstream(res / "Prefabs" / "Box.json")
        << R"({"name": "Box", "components": [{"type": "MeshFilter", "primitive": "Cube"}]})";
    // Invalid on purpose: the file exists but cannot be parsed, which must be reported, while a
    // file that is absent is not.
    std::ofstream(res / "Prefabs" / "Broken.json") << "{ not json";
    std::ofstream(res / "Texts" / "Hello.txt") << "hello";
    Application::set_contentPath(root.string());
  }
  // Declared before the runtime and so destroyed after it, which keeps the folder object alive for
  // as long as the runtime may load from it.
  const torvane_test::ScratchDir scratch;
  fs::path root;
  Runtime rt;
};

TEST_F(ResourceFacadeTest, EveryLoadTypeReadsTheSameStoreAndMissingAssetsAreNull) {
  for (auto t : {AssetLoadType::DL, AssetLoadType::Builtin, AssetLoadType::BuiltInEncrypt}) {
    auto m = OrvResourceCommon::LoadMaterial("Materials/Red", t);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader, "Unlit");
    EXPECT_EQ(m->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(OrvResourceCommon::LoadTextAsset("Texts/Hello", t)->text, "hello");
  }
  // Compares addresses: both facades hand out the same material object even though their load
  // types differ.
  EXPECT_EQ(OrvResourceCommon::LoadMaterial("Materials/Red", AssetLoadType::DL),
            OrvResource::LoadMaterial("Materials/Red", OrvResource::LoadType::WorkSpace));
  EXPECT_EQ(OrvResourceCommon::LoadSprite("Sprites/Panel", AssetLoadType::Builtin)->rect().width,
            4);
  EXPECT_TRUE(OrvResourceCommon::LoadTexture2D("Sprites/Panel", AssetLoadType::DL));
  EXPECT_TRUE(OrvResourceCommon::Load("Texts/Hello", AssetLoadType::DL));
  LogCapture log;
  EXPECT_EQ(OrvResourceCommon::LoadTexture("Sprites/None", AssetLoadType::Builtin), nullptr);
  // The file is there, but as a text. Asking for it as a material gives null without a log entry,
  // just as a missing file does.
  EXPECT_EQ(OrvResourceCommon::LoadMaterial("Texts/Hello", AssetLoadType::Builtin), nullptr);
  EXPECT_EQ(OrvResource::LoadFont("Fonts/None", OrvResource::LoadType::BuildIn), nullptr);
  EXPECT_EQ(OrvResource::LoadAnimatorController("Anim/None", OrvResource::LoadType::Encrypt),
            nullptr);
  EXPECT_EQ(OrvResourceCommon::Load("Nothing/Here", AssetLoadType::DL), nullptr);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(ResourceFacadeTest, LoadSpriteAllGivesTheFolderInNameOrderOrAnEmptyArray) {
  auto icons = OrvResourceCommon::LoadSpriteAll("Sprites/Icons", AssetLoadType::Builtin);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0]->name, "a");
  EXPECT_EQ(icons[1]->name, "b");
  // A path that names a single sprite and not a folder gives a list holding that one sprite.
  EXPECT_EQ(OrvResourceCommon::LoadSpriteAll("Sprites/Panel", AssetLoadType::DL).size(), 1u);
  EXPECT_TRUE(OrvResourceCommon::LoadSpriteAll("Sprites/Nothing", AssetLoadType::DL).empty());
}

TEST_F(ResourceFacadeTest, PrefabsAreTemplatesToCopyAndABrokenOneIsReported) {
  SceneObject* box = OrvResourceCommon::LoadPrefab("Prefabs/Box", AssetLoadType::Builtin);
  ASSERT_TRUE(box);
  // Both facades return the same template object, so callers copy it with Instantiate and leave
  // the template itself unchanged.
  EXPECT_EQ(box, OrvResource::LoadPrefab("Prefabs/Box", OrvResource::LoadType::AssetBundle));
  SceneObject& copy = Instantiate(*box);
  ASSERT_TRUE(copy.GetComponent<MeshFilter>());
  EXPECT_EQ(copy.GetComponent<MeshFilter>()->primitive, "Cube");
  EXPECT_EQ(OrvResourceCommon::LoadPrefab("Prefabs/Missing", AssetLoadType::DL), nullptr);
  // Opened after the missing prefab was tried, so the entry found below comes from the broken one.
  LogCapture log;
  EXPECT_EQ(OrvResourceCommon::LoadPrefab("Prefabs/Broken", AssetLoadType::DL), nullptr);
  EXPECT_TRUE(log.Contains("Broken.json"));
}

TEST_F(ResourceFacadeTest, AsynchronousLoadsCompleteInTheNextFrame) {
  auto req = OrvResourceCommon::LoadAsyncFromBuiltin<TextAsset>("Texts/Hello");
  int completions = 0;
  req->completed.AddListener([&](const std::shared_ptr<TextAsset>& a) {
    ++completions;
    EXPECT_EQ(a->text, "hello");
  });
  // No frame has passed yet, so the request is still open and the listener added above cannot have
  // missed the completion.
  EXPECT_FALSE(req->isDone());
  rt.Step(0.01f);
  EXPECT_TRUE(req->isDone());
  ASSERT_TRUE(req->asset());
  // A further frame after completion: the count must stay at 1, which shows that the event is
  // raised once per request.
  rt.Step(0.01f);
  EXPECT_EQ(completions, 1);
  // A missing asset finishes its request too, so callers have to test asset() as well as isDone().
  auto missing = OrvResourceCommon::LoadAsyncFromBuiltin<TextAsset>("Texts/None");
  rt.Step(0.01f);
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);
}

}  // namespace
