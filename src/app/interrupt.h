#pragma once

// SIGINT, SIGTERM, SIGHUP and SIGPIPE asked of a headless run: the handler only notes the
// signal, and the runs look at it between their commands, events, pages and frames to stop
// cleanly.
void catchInterrupts();
// The signal that asked the run to stop, or 0.
int interruptSignal();
// The exit status of a run stopped by `signal`: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP,
// 141 for SIGPIPE.
inline int interruptedStatus(int signal) { return 128 + signal; }
