#pragma once
// The font library, opened by TTF_Init the first time it is called. The program defines the
// library's entry points it uses (ttf_library.cpp) and does not link it: until TTF_Init, each
// behaves as the library does before it is initialised.

#include "engine/core/shared_library.h"

namespace engine::ui::detail {

SharedLibrary& TtfLibrary();

}  // namespace engine::ui::detail
