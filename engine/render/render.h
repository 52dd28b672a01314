#pragma once
// The render module: cameras, lights, materials, meshes, textures, the mesh renderers and the
// graphics passes.

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
#include "engine/render/texture.h"
