#pragma once

// SIGINT and SIGTERM asked of a headless run: the handler only notes the signal, and the runs
// look at it between their commands, events and pages to stop cleanly.
void catchInterrupts();
// The signal that asked the run to stop, or 0.
int interruptSignal();
// The exit status of a run stopped by `signal`: 130 for SIGINT, 143 for SIGTERM.
inline int interruptedStatus(int signal) { return 128 + signal; }
