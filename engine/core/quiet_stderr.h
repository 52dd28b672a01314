#pragma once
// Silences the process's standard error while a system library probes for devices: the sound
// and video libraries print their probing (missing sound cards, unset runtime folders) straight
// to it, which a user can do nothing about; what matters comes back as an error to report.

namespace engine {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace engine
