#pragma once
// Per-runtime state of an engine module (Runtime::GetService).

namespace engine {

// Per-runtime state of an engine module, created on first use and destroyed with the runtime
// after every scene object is gone.
class Service {
 public:
  virtual ~Service() = default;
};

}  // namespace engine
