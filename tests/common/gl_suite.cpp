// Linked into the suites that make OpenGL contexts, here or in the game they run. Mesa's drivers
// keep a little memory to the end of the process, out of our reach, so the sanitizer build checks
// leaks in every suite but these (and in the games they start, which inherit the setting).

#include <cstdlib>

extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {
[[maybe_unused]] const bool kChildrenToo = [] {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 0);  // an explicit setting stands
  return true;
}();
}  // namespace
