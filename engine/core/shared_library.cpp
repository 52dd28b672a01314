#include "engine/core/shared_library.h"

#include <dlfcn.h>

#include <cassert>

namespace engine {

bool SharedLibrary::Open() {
  if (IsOpen()) return true;
  std::lock_guard lock(mutex_);
  if (IsOpen()) return true;
  if (failed_) return false;
  // Local binding: the library's names do not join the program's, so it cannot shadow ours.
  void* h = dlopen(soname_.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    error_ = why ? why : soname_ + ": cannot be loaded";
    failed_ = true;
    return false;
  }
  // Never closed: the library may run threads of its own until the program ends.
  handle_.store(h, std::memory_order_release);
  return true;
}

void* SharedLibrary::Find(const char* name) const {
  void* h = handle_.load(std::memory_order_acquire);
  return h ? dlsym(h, name) : nullptr;
}

void SharedLibrary::Redirect(std::string soname) {
  std::lock_guard lock(mutex_);
  assert(!IsOpen() && "an open library cannot be redirected");
  soname_ = std::move(soname);
  error_.clear();
  failed_ = false;
}

}  // namespace engine
