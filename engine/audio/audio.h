#pragma once
// The audio module: clips, the output device and audio sources.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
