// Haptics: the vibrator is created and initialised once on first use and released once with the
// manager; the phone vibrator maps each type to its plug-in call; the setting picks the vibrator.

#include <typeinfo>

#include "game/framework/orv_vibrate.h"
#include "tests/engine/sdk/data_folder.h"

using namespace engine;
using Call = engine::sdk::Haptics::Call;

namespace {

// Checks the haptics through the list of plug-in calls that the phone vibrator leaves behind,
// compared in order. Choose overrides the setting from which the factory picks a vibrator, so it
// has to run before a vibrator is first requested. The manager tests follow one vibrator from its
// creation on first use to its release with the owning object. The others look at the type
// mapping, the factory's choice and the gamepad pulses without a manager.
class OrvVibrateTest : public torvane_test::DataFolderTest {
 protected:
  void Choose(const char* haptics) {
    sdk::Settings::current().Override(sdk::setting::kHaptics, haptics);
  }
};

TEST_F(OrvVibrateTest, CreatedOnceOnFirstUseAndReleasedOnceWithTheManager) {
  Runtime rt;
  Choose("ios");
  auto& haptics = sdk::Haptics::current();
  SceneObject& o = CreateObject("Vibrate");
  auto& m = o.AddComponent<OrvVibrateManager>();
  EXPECT_FALSE(m.hasVibrator()) << "nothing before the first use";
  // The first use creates and prepares the vibrator before it plays. The second call reuses it, so
  // the list holds a single Prepare.
  m.Vibrate(VibrateType::Heavy);
  m.Vibrate(VibrateType::Medium);
  IVibrate* first = &m.Vibrator();
  EXPECT_EQ(&m.Vibrator(), first);
  Destroy(o);
  // Steps a frame so that the destruction is carried out before the calls are read.
  rt.Step(0.02f);
  EXPECT_EQ(haptics.calls(), (std::vector<Call>{Call::Prepare, Call::HeavyImpact,
                                                Call::MediumImpact, Call::Release}));
}

TEST_F(OrvVibrateTest, AManagerThatNeverVibratedReleasesNothing) {
  Runtime rt;
  Choose("ios");
  SceneObject& o = CreateObject("Vibrate");
  o.AddComponent<OrvVibrateManager>();
  Destroy(o);
  rt.Step(0.02f);
  EXPECT_TRUE(sdk::Haptics::current().calls().empty());
}

TEST_F(OrvVibrateTest, ThePhoneVibratorMapsEachTypeAndAnyOtherValueIsASelection) {
  Runtime rt;
  // Used without a manager, so neither Prepare nor Release shows up in the list.
  iOSVibrator v;
  v.Vibrate(VibrateType::Heavy);
  v.Vibrate(VibrateType::Medium);
  v.Vibrate(VibrateType::Selection);
  // Values outside the enumeration, above or below it, fall back to a selection. With the genuine
  // one that makes three Selection calls.
  v.Vibrate(static_cast<VibrateType>(42));
  v.Vibrate(static_cast<VibrateType>(-1));
  EXPECT_EQ(sdk::Haptics::current().calls(),
            (std::vector<Call>{Call::HeavyImpact, Call::MediumImpact, Call::Selection,
                               Call::Selection, Call::Selection}));
}

TEST_F(OrvVibrateTest, TheSettingPicksTheVibratorAndTheDefaultIsTheEmptyOne) {
  struct Case {
    const char* choice;  // null: not set
    // A reference is enough, since the object typeid yields lives until the program ends.
    const std::type_info& type;
    bool warns;
  };
  // The unset case comes first, before any Choose has run in this test. An unknown name ends at
  // the same empty vibrator as no setting at all, and the warning is what tells the two apart.
  const Case cases[] = {{nullptr, typeid(EmptyVibrator), false},
                        {"none", typeid(EmptyVibrator), false},
                        {"ios", typeid(iOSVibrator), false},
                        {"gamepad", typeid(GamepadVibrator), false},
                        {"rumble", typeid(EmptyVibrator), true}};
  for (const auto& c : cases) {
    LogCapture log;
    Runtime rt;
    if (c.choice) Choose(c.choice);
    auto v = VibratorFactory::GetVibrator();
    // Bound to a reference so that typeid reports the type of the vibrator itself and not that of
    // the pointer holding it.
    IVibrate& ref = *v;
    EXPECT_EQ(typeid(ref), c.type) << (c.choice ? c.choice : "unset");
    EXPECT_EQ(log.Contains("haptics"), c.warns);
    v->Vibrate(VibrateType::Heavy);  // without a controller or a phone: nothing breaks
    v->Release();
  }
}

TEST(GamepadVibratorTest, HeavyMediumAndSelectionAreThreeStrengthsAndLengths) {
  // The checks fix the order heavy, medium, selection and not the numbers, so the pulses can be
  // tuned as long as each step stays strictly weaker and shorter.
  const auto heavy = GamepadVibrator::PulseFor(VibrateType::Heavy);
  const auto medium = GamepadVibrator::PulseFor(VibrateType::Medium);
  const auto selection = GamepadVibrator::PulseFor(VibrateType::Selection);
  EXPECT_GT(heavy.low, medium.low);
  EXPECT_GT(medium.low, selection.low);
  EXPECT_GT(heavy.high, medium.high);
  EXPECT_GT(medium.high, selection.high);
  EXPECT_GT(heavy.milliseconds, medium.milliseconds);
  EXPECT_GT(medium.milliseconds, selection.milliseconds);
  EXPECT_GT(selection.high, 0);
  const auto other = GamepadVibrator::PulseFor(static_cast<VibrateType>(9));
  EXPECT_EQ(other.milliseconds, selection.milliseconds);
}

}  // namespace
