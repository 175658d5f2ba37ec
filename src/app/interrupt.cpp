#include "app/interrupt.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int signal) { caught = signal; }

}  // namespace

void catchInterrupts() {
#ifndef __EMSCRIPTEN__
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting on standard input returns, so that the driver stops at once.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
#endif
}

int interruptSignal() { return caught; }
