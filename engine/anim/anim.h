#pragma once
// The animation module: animators and particle systems.

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
