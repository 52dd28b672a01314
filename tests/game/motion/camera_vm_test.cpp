// The camera view-model: the fit at initialisation in the orthographic mode, read from the
// screen's safe area and the area object's placement; nothing in other modes or without an area.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/platform/screen.h"
#include "game/motion/camera_vm.h"

using namespace engine;
using Torvane::CameraModel;
using Torvane::CameraVM;
using Mode = Torvane::CameraPositionAdjustMode;

namespace {

class CameraVMTest : public ::testing::Test {
 protected:
  CameraVMTest() {
    SceneObject& camObject = CreateObject("Main Camera");
    camObject.transform().set_position({0, 0, -10});
    camera = &camObject.AddComponent<Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(5);
    // The area's local x-z square, scaled to 20 × 20 and turned to face the camera.
    area = &CreateObject("StageArea");
    area->transform().set_localScale({2, 2, 2});
    area->transform().set_eulerAngles({-90, 0, 0});
    vm = &CreateObject("CameraVM").AddComponent<CameraVM>();
    vm->_camera = camera;
    vm->_area = area;
    vm->_mode = Mode::OrthographicSize;
  }
  Runtime rt;
  Camera* camera = nullptr;
  SceneObject* area = nullptr;
  CameraVM* vm = nullptr;
};

TEST_F(CameraVMTest, InitFitsTheAreaInsideTheSafeArea) {
  vm->Init(std::make_shared<CameraModel>());
  EXPECT_NEAR(camera->orthographicSize(), 10 * 1920.f / 1080.f, 0.01f);

  // A notch inset on a wide screen: the height decides, and the inset raises it.
  Screen::SetSize(1920, 1080);
  Screen::SetSafeArea(Rect{0, 0, 1920, 980});
  vm->Adjust(false);
  EXPECT_NEAR(camera->orthographicSize(), 10 / (2 * (980.f / 1080.f - 0.5f)), 0.01f);
}

TEST_F(CameraVMTest, AreaPlacementIsInWorldSpace) {
  area->transform().set_position({3, 4, 0});
  camera->transform().set_position({3, 4, -10});
  area->transform().set_localScale({1, 1, 1});
  vm->Init(std::make_shared<CameraModel>());
  EXPECT_NEAR(camera->orthographicSize(), 5 * 1920.f / 1080.f, 0.01f);
}

TEST_F(CameraVMTest, OtherModesAndAMissingAreaLeaveTheCameraAlone) {
  for (Mode m : {Mode::FOV, Mode::Distance}) {
    vm->_mode = m;
    vm->Init(std::make_shared<CameraModel>());
    EXPECT_EQ(camera->orthographicSize(), 5);
    EXPECT_EQ(camera->fieldOfView(), 60);
    EXPECT_EQ(camera->transform().position(), Vector3(0, 0, -10));
  }
  vm->_mode = Mode::OrthographicSize;
  vm->_area = nullptr;
  vm->Init(std::make_shared<CameraModel>());
  EXPECT_EQ(camera->orthographicSize(), 5);
}

TEST_F(CameraVMTest, MissingCameraStopsTheSetUp) {
  vm->_camera = nullptr;
  EXPECT_THROW(vm->Init(std::make_shared<CameraModel>()), MissingReferenceError);
}

}  // namespace
