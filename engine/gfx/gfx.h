#pragma once
// The gfx module: what the renderer and the UI both draw with and through: cameras, textures and
// sprites.

#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
