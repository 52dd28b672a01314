/*
 * Keeps the number of the last caught stop signal in a flag for polling.
 */
#include "app/stop_signal.h"

#include <SDL.h>
#include <signal.h>

namespace torvane::app {

namespace {

// A handler may write this type; volatile makes each poll read it afresh.
volatile sig_atomic_t received = 0;

void OnStop(int sig) {
  received = sig;
}

}  // namespace

void InstallStopSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second one takes the default action
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

int StopSignal() {
  return received;
}

}  // namespace torvane::app
