/*
 * Gives objects increasing ids from 1 and a shared life token, cleared on destruction so that
 * surviving handles test empty, and makes type names readable for messages.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

namespace {
std::uint64_t g_next_id = 1;
}

Object::Object() : id_(g_next_id++), life_(std::make_shared<detail::LifeToken>()) {
  life_->object = this;
}

Object::~Object() {
  life_->object = nullptr;
}

namespace detail {
std::string DemangledName(const char* mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : mangled;
  std::free(d);
  return out;
}
}  // namespace detail

}  // namespace engine
