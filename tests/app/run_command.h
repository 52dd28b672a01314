#pragma once
// Runs a shell command for the executables' tests: its exit status and what it printed.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace torvane_test {

struct CommandResult {
  int status;       // the exit status, or -1 when the command did not exit normally
  std::string out;  // what the command wrote to the stream it was given (redirect as needed)
};

inline CommandResult RunCommand(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int rc = p ? pclose(p) : -1;
  return {rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

}  // namespace torvane_test
