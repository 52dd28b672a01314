// Scenes, templates and data assets from JSON; references, template copies and content errors.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/content/content.h"
#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "tests/common/param_name.h"
#include "tests/common/scratch_dir.h"

using namespace engine;

namespace {

// Loads fixture scenes, templates and data assets by name and checks the object graph that
// results, the errors for bad files and the messages of missing references. The TORVANE_TYPE
// blocks tie the JSON keys to the fields of the two test types, and TestLink carries references to
// objects, a component, an asset and a template. The fixture's Runtime is a member and so exists
// before SetUp sets the content path and installs the scene resolver, both of which come before a
// test loads a scene.
class TestTuning : public Asset {
 public:
  float _speed = 1;
  std::vector<std::string> _names;
  Color _tint;
};

class TestLink : public Behaviour {
 public:
  std::string _label;
  Ref<SceneObject> _target;
  // A reference to a component of the same type. In an instance or a copy of a template it must
  // lead to that copy's own component, which shows whether inner references were remapped.
  Ref<TestLink> _self;
  Ref<TestTuning> _tuning;
  Ref<SceneObject> _prefab;
  std::vector<Ref<SceneObject>> _list;
  // Counts OnCreate calls: 1 for an object that lives in a scene, 0 for a template. It is not
  // registered as a field, so content does not fill it in.
  int creates = 0;
  void OnCreate() override { ++creates; }
};

TORVANE_TYPE(TestTuning, "TestTuning") {
  t.Field("_speed", &TestTuning::_speed);
  t.Field("_names", &TestTuning::_names);
  t.Field("_tint", &TestTuning::_tint);
}

TORVANE_TYPE(TestLink, "TestLink") {
  t.Field("_label", &TestLink::_label);
  t.Field("_target", &TestLink::_target);
  t.Field("_self", &TestLink::_self);
  t.Field("_tuning", &TestLink::_tuning);
  t.Field("_prefab", &TestLink::_prefab);
  t.Field("_list", &TestLink::_list);
}

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::set_contentPath(TORVANE_SOURCE_DIR "/tests/fixtures/content");
    content::InstallSceneResolver();
  }
  // Gives the text of the ContentError, or an empty string if the scene loaded. An empty string
  // contains none of the expected parts, so a bad scene that loads by mistake fails the test too.
  std::string ErrorOf(const std::string& scene) {
    try {
      SceneManager::LoadSceneNow(scene);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }
  Runtime rt;
};

TEST_F(ContentTest, SceneWithTemplateInstanceOverridesAssetsAndReferences) {
  Scene& s = SceneManager::LoadSceneNow("Small");
  EXPECT_EQ(s.name(), "Small");
  SceneObject* board = s.Find("Board");
  ASSERT_NE(board, nullptr);
  auto* link = board->GetComponent<TestLink>();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->_label, "board");
  EXPECT_EQ(link->creates, 1);

  SceneObject* w1 = s.Find("Board/W1");
  ASSERT_NE(w1, nullptr);
  // The pointers are compared, not the names, so a reference to some other object called W1 would
  // not pass.
  EXPECT_EQ(link->_target.TryGet(), w1);
  EXPECT_EQ(w1->tag(), "Piece");
  EXPECT_EQ(w1->layer(), 3);
  EXPECT_FLOAT_EQ(w1->transform().localPosition().y, 2);

  // The instance's own references point into the instance, not into the template.
  auto* wlink = w1->GetComponent<TestLink>();
  // The template's own label is "root", as the Instantiate test checks; "first" is this instance's
  // override.
  EXPECT_EQ(wlink->_label, "first");
  EXPECT_EQ(wlink->_self.TryGet(), wlink);
  SceneObject* head = s.Find("Board/W1/Head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(wlink->_target.TryGet(), head);
  EXPECT_EQ(head->GetComponent<TestLink>()->_label, "first head");
  EXPECT_EQ(head->GetComponent<TestLink>()->_target.TryGet(), w1);

  ASSERT_TRUE(link->_tuning);
  EXPECT_FLOAT_EQ(link->_tuning->_speed, 2.5f);
  EXPECT_EQ(link->_tuning->_names, (std::vector<std::string>{"a", "b"}));
  EXPECT_FLOAT_EQ(link->_tuning->_tint.g, 128 / 255.0f);
  // Loading the asset again must give the very object the reference holds: assets are shared, not
  // read anew for each user.
  EXPECT_EQ(&content::LoadAsset<TestTuning>("Data/Tuning"), link->_tuning.TryGet());

  EXPECT_FALSE(s.Find("Board/Hidden")->activeSelf());
}

TEST_F(ContentTest, InstantiateCopiesATemplateAndRemapsItsInnerReferences) {
  Scene& s = SceneManager::LoadSceneNow("Small");
  auto* board = s.Find("Board")->GetComponent<TestLink>();
  ASSERT_TRUE(board->_prefab);
  const SceneObject& tmpl = *board->_prefab;
  EXPECT_EQ(tmpl.scene(), nullptr) << "templates live outside every scene";
  EXPECT_EQ(tmpl.GetComponent<TestLink>()->creates, 0) << "templates run no hooks";

  SceneObject& a = Instantiate(tmpl, &board->transform());
  SceneObject& b = Instantiate(tmpl, Vector3{4, 0, 0}, math::kIdentity, &board->transform());
  auto* la = a.GetComponent<TestLink>();
  auto* lb = b.GetComponent<TestLink>();
  EXPECT_EQ(la->creates, 1);
  EXPECT_EQ(la->_self.TryGet(), la);
  EXPECT_EQ(lb->_self.TryGet(), lb);
  // The template's reference to its child must lead to the child of this copy, and the child's
  // reference back to the copy's root, so the remapping has to work in both directions.
  EXPECT_EQ(la->_target.TryGet(), &a.transform().GetChild(0)->gameObject());
  EXPECT_EQ(a.transform().GetChild(0)->gameObject().GetComponent<TestLink>()->_target.TryGet(), &a);
  EXPECT_FLOAT_EQ(b.transform().position().x, 4);
  EXPECT_EQ(la->_label, "root") << "the template's values, not the scene instance's overrides";
}

TEST_F(ContentTest, WriteSceneRoundTripsThroughTheLoader) {
  Scene& s = SceneManager::LoadSceneNow("Small");
  // The loaded scene is changed before it is written, so the file must hold the live state and not
  // just repeat what was read.
  s.Find("Board/W1/Head")->SetActive(false);
  s.Find("Board/W1")->set_layer(5);
  const Json j = content::WriteScene(s);
  const torvane_test::ScratchDir dir;
  const std::string file = dir.Write("RoundTrip.json", j.dump(2));
  // The path is captured by value because the builder runs later, when the scene is loaded. The
  // scratch folder has to outlive that load as well.
  SceneManager::RegisterScene("RoundTrip", [file](Scene& sc) { content::BuildScene(sc, file); });
  Scene& again = SceneManager::LoadSceneNow("RoundTrip");
  auto* board = again.Find("Board")->GetComponent<TestLink>();
  EXPECT_EQ(board->_target.TryGet(), again.Find("Board/W1"));
  EXPECT_EQ(board->_tuning.TryGet(), &content::LoadAsset<TestTuning>("Data/Tuning"));
  // A template reference must come back as the shared template itself, not as a copy placed in the
  // scene.
  EXPECT_EQ(board->_prefab.TryGet(), &content::LoadTemplate("Templates/Widget"));
  EXPECT_EQ(again.Find("Board/W1/Head")->GetComponent<TestLink>()->_label, "first head");
  EXPECT_FALSE(again.Find("Board/W1/Head")->activeSelf()) << "an inactive object stays inactive";
  EXPECT_TRUE(again.Find("Board/W1")->activeSelf());
  EXPECT_EQ(again.Find("Board/W1")->layer(), 5);
  // Only W1 was moved to layer 5, so its parent must still be on layer 0.
  EXPECT_EQ(again.Find("Board")->layer(), 0);
}

// One bad scene and two pieces of text its error must contain. For a scene that is not known at
// all there is no file to name, so the scene's name stands in the file field.
struct ErrorCase {
  const char* name;
  const char* scene;
  const char* file;
  const char* place;
};
TORVANE_PRINT_CASE_AS_NAME(ErrorCase)

class ContentErrors : public ContentTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ContentErrors, OneErrorNamingTheFileAndThePlaceAndNothingKept) {
  // A good scene is loaded first so that there is something to keep. It must hold no TestLink
  // itself, since the last check takes any TestLink as a leftover of the failed load.
  SceneManager::LoadSceneNow("Headless");
  const ErrorCase& c = GetParam();
  const std::string err = ErrorOf(c.scene);
  EXPECT_NE(err.find(c.file), std::string::npos) << err;
  EXPECT_NE(err.find(c.place), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), std::string::npos) << "one line: " << err;
  // The scene that was loaded stays, and nothing of the bad one arrived.
  ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Headless");
  EXPECT_EQ(FindFirstObjectByType<TestLink>(), nullptr);
}

// The places are paths into the JSON: /objects/0/children/0/components/0/type is the type key of
// the first component on the first child of the first object.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentErrors,
    ::testing::Values(ErrorCase{"Malformed", "Malformed", "Scenes/Malformed.json", "line 2"},
                      ErrorCase{
                          "UnknownType", "UnknownType", "Scenes/UnknownType.json",
                          "/objects/0/children/0/components/0/type: unknown type \"NoSuchThing\""},
                      ErrorCase{"WrongFieldType", "WrongFieldType", "Scenes/WrongFieldType.json",
                                "/objects/0/components/0/_label: expected a string"},
                      ErrorCase{"Dangling", "Dangling", "Scenes/Dangling.json",
                                "/objects/0/components/0/_target: dangling reference to id 99"},
                      ErrorCase{"MissingTemplate", "MissingTemplate", "Templates/Nowhere.json",
                                "cannot be opened"},
                      ErrorCase{"NoSuchScene", "NoSuchScene", "NoSuchScene", "unknown scene"}),
    torvane_test::ParamName);

TEST_F(ContentTest, ADeferredLoadOfBadContentKeepsTheOldSceneAndReportsTheError) {
  SceneManager::LoadSceneNow("Headless");
  LogCapture log;
  // This only asks for the load, which is carried out in the Step below. No exception reaches the
  // caller there, so the runtime holds the error until TakeLoadError hands it over and empties it.
  SceneManager::LoadScene("Dangling");
  rt.Step(0.1f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Headless");
  const std::string err = rt.TakeLoadError();
  EXPECT_NE(err.find("dangling reference"), std::string::npos) << err;
  EXPECT_TRUE(rt.TakeLoadError().empty()) << "taken once";
}

TEST_F(ContentTest, MissingReferenceNamesTheObjectAndField) {
  Scene& s = SceneManager::LoadSceneNow("Small");
  auto* board = s.Find("Board")->GetComponent<TestLink>();
  // Destruction waits for the end of the frame, so the reference goes empty only after the Step.
  Destroy(s.Find("Board/W1"));
  rt.Step(0.1f);
  try {
    (void)board->_target->name();
    FAIL();
  } catch (const MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("Board.TestLink._target"), std::string::npos) << e.what();
  }
}

// Every reference read from content keeps where it came from: a null, a list element, a reference
// inside a template instance and inside an Instantiate copy of one.
TEST_F(ContentTest, MissingReferenceNamesTheObjectAndFieldWhereverItCameFrom) {
  Scene& s = SceneManager::LoadSceneNow("MissingRefs");
  auto* board = s.Find("Board")->GetComponent<TestLink>();
  auto* instance = s.Find("Board/W1")->GetComponent<TestLink>();
  // Instantiating a component copies its whole object, so the copy has a Head of its own, which is
  // destroyed separately below.
  auto* copy = Instantiate(*instance).gameObject().GetComponent<TestLink>();
  Destroy(s.Find("Board/W1/Head"));
  Destroy(copy->gameObject().transform().Find("Head")->gameObject());
  rt.Step(0.1f);
  struct Case {
    const char* what;
    std::function<void()> use;
    const char* names;
    const char* why;
  };
  // References that came from the template are reported under its name, Widget, even though the
  // instance in the scene is called W1, and the Instantiate copy keeps that origin. A list element
  // is named with its index, as in _list[1].
  const std::vector<Case> cases = {
      {"null in the file", [&] { (void)board->_target->name(); }, "in Board.TestLink._target",
       "never set"},
      {"null list element", [&] { (void)board->_list[1]->name(); }, "in Board.TestLink._list[1]",
       "never set"},
      {"template instance", [&] { (void)instance->_target->name(); }, "in Widget.TestLink._target",
       "destroyed"},
      {"Instantiate copy", [&] { (void)copy->_target->name(); }, "in Widget.TestLink._target",
       "destroyed"},
  };
  // The first element is set, so the failure of _list[1] belongs to that element and not to the
  // list.
  EXPECT_TRUE(board->_list[0]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.use();
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "expected MissingReferenceError";
    } catch (const MissingReferenceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
}

TEST_F(ContentTest, ContentPathsMayNotLeaveTheContentFolder) {
  EXPECT_THROW(content::LoadAsset("../secrets"), ContentError);
  EXPECT_THROW(content::LoadTemplate("/etc/passwd"), ContentError);
}

}  // namespace
