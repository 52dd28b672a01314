#pragma once
// The core module: objects, components and scene objects, scenes, the runtime and its frame order,
// time, the type registry and field codecs, resources, preferences, the log and atomic file writes.

#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/field_codec.h"
#include "engine/core/frame_order.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/object_query.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/service.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
