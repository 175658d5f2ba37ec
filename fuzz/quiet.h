#pragma once

#include <cstdlib>
#include <iostream>

// The app says on standard error why it refuses a file or a command; a fuzzer makes millions of
// those. The sanitizers and libFuzzer write to the descriptor itself and are still heard.
// GASLAWS_FUZZ_VERBOSE=1 keeps the app's messages, to follow a reproducer.
inline void silenceTheApp() {
  if (std::getenv("GASLAWS_FUZZ_VERBOSE")) return;
  std::cerr.rdbuf(nullptr);
  std::cout.rdbuf(nullptr);
}
