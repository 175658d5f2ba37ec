#include "harness.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

std::size_t mutatedInput(std::uint8_t* bytes, std::size_t size, std::size_t maxSize,
                         const std::optional<std::string>& mutated) {
  if (!mutated || mutated->size() > maxSize) return LLVMFuzzerMutate(bytes, size, maxSize);
  std::memcpy(bytes, mutated->data(), mutated->size());
  return mutated->size();
}

// The app says on standard error why it refuses a file or a command; a fuzzer makes millions of
// those. The sanitizers and libFuzzer write to the descriptor itself and are still heard.
// GASLAWS_FUZZ_VERBOSE=1 keeps the app's messages, to follow a reproducer.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::getenv("GASLAWS_FUZZ_VERBOSE")) {
    std::cerr.rdbuf(nullptr);
    std::cout.rdbuf(nullptr);
  }
  return 0;
}
