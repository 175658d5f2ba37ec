#pragma once

// Runs gaslaws with its command line; returns the exit status.
int runApp(int argc, const char* const* argv);
