#include "app/interrupt.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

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
  // A closed terminal and a reader gone away end a run as a stop does; a write to a pipe with
  // no reader then fails as a write, and says so.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(signal, &action, nullptr);
#endif
}

int interruptSignal() { return caught; }
