#pragma once
// The frame's phases and, inside each, the order of the work the engine and the game hook into
// it (Runtime::AddHook). A frame runs:
//
//   Input → time → starts → FixedStep (0..n times) → UIEvents → behaviours' OnUpdate → Update →
//   behaviours' OnLateUpdate → LateUpdate → Animate → Render → deferred destroys and scene loads
//   → EndOfFrame
//
// Inside a phase, hooks run by ascending order; hooks of equal order run in the order they were
// added. Every order the code uses is named here, so that the whole frame reads in one place.

namespace engine {

enum class Phase {
  Input,       // gather input events
  FixedStep,   // once per fixed step: physics, then collision callbacks
  UIEvents,    // pointer down / up / click
  Update,      // after the behaviours' OnUpdate: frame streams, routines, timers, tweens
  LateUpdate,  // after the behaviours' OnLateUpdate
  Animate,     // animators and particles
  Render,
  EndOfFrame,  // after deferred destroys and scene loads
};

namespace frame_order {

namespace input {
inline constexpr int kScripted = -10;  // timed input of a scripted run, fed before the frame begins
inline constexpr int kBeginFrame = 0;  // the input state takes the frame's events
}  // namespace input

namespace fixed_step {
inline constexpr int kPhysics = 0;  // the 2D world steps, then collision callbacks
}  // namespace fixed_step

namespace ui_events {
inline constexpr int kEventSystem = 0;  // pointer down, up and click on the UI
}  // namespace ui_events

namespace update {
inline constexpr int kNextFrameCalls = 0;  // the game's calls deferred to the next frame
inline constexpr int kFrameStream = 100;   // EveryUpdate
inline constexpr int kRoutines = 200;      // routines resumed after a NextFrame wait
inline constexpr int kSdkEvents = 250;     // the SDK stand-ins' callbacks, before the timers
inline constexpr int kTimers = 300;        // Timer(seconds) due
inline constexpr int kTweens = 400;        // the tween manager
}  // namespace update

namespace late_update {
inline constexpr int kFrameStream = 0;  // EveryLateUpdate
}  // namespace late_update

namespace animate {
inline constexpr int kAnimators = 0;
inline constexpr int kParticles = 10;
inline constexpr int kAudio = 50;  // audio sources follow their objects and fades advance
}  // namespace animate

namespace render {
inline constexpr int kGraphics = 0;  // cameras draw their passes
}  // namespace render

// Inside the renderer's frame (Graphics::DeclarePass): scene passes, below kOverlays, run once
// per camera after its meshes, with its matrices and depth; overlay passes run once after every
// camera, in screen pixels without depth.
namespace render_pass {
inline constexpr int kSceneCanvases = 500;  // camera and world space canvases
inline constexpr int kParticles = 600;
inline constexpr int kOverlays = 1000;  // the first overlay: screen space canvases
inline constexpr int kAds = 1900;       // over the game's UI
inline constexpr int kGui = 2000;       // the immediate-mode GUI, over everything
}  // namespace render_pass

// After the frame's destroys: first the disposables bound to destroyed objects end, then the
// object event adapters and the routines of destroyed owners are dropped.
namespace end_of_frame {
inline constexpr int kLifetimes = -1000;
inline constexpr int kObjectEvents = -900;
inline constexpr int kRoutineSweep = -800;
}  // namespace end_of_frame

}  // namespace frame_order
}  // namespace engine
