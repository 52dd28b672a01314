#pragma once
// Streams driven by the frame loop, on the current runtime: one-shot timers on scaled game time
// and the per-frame streams.

#include "engine/rx/observable.h"

namespace engine {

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
