#pragma once
// The render module: lights, materials, meshes, the mesh renderers and the graphics passes, with
// the cameras and textures they draw with (engine/gfx).

#include "engine/gfx/gfx.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
