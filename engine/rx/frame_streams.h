#pragma once
// Streams driven by the frame loop, on the current runtime: one-shot timers on scaled game time
// and the per-frame streams.

#include "engine/rx/observable.h"

namespace engine {

// Order of the engine's own work inside the Update phase, after the behaviours' OnUpdate.
namespace update_order {
inline constexpr int kFrameStream = 100;  // EveryUpdate
inline constexpr int kRoutines = 200;     // routines resumed after a NextFrame wait
inline constexpr int kTimers = 300;       // Timer(seconds) due
inline constexpr int kTweens = 400;       // the tween manager
}  // namespace update_order

namespace rx {

// Fires once, then completes, in the Update phase of the first frame whose game time is at least
// `seconds` after the subscription. Follows Time::timeScale; a paused clock holds it.
Observable<Unit> Timer(float seconds);

// Fires in every frame's Update phase, after the behaviours' OnUpdate. A subscription made during
// a frame's updates first fires in that frame.
Observable<Unit> EveryUpdate();

// Fires in every frame after the behaviours' OnLateUpdate.
Observable<Unit> EveryLateUpdate();

}  // namespace rx
}  // namespace engine
