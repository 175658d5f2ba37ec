#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// libFuzzer's own mutation of an input's bytes, for a custom mutator to fall back on.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* bytes, std::size_t size, std::size_t maxSize);

// A custom mutator's result: `mutated` in place of the input when there is one and it fits in
// `maxSize`, else the input mutated as bytes. Returns the input's new size.
std::size_t mutatedInput(std::uint8_t* bytes, std::size_t size, std::size_t maxSize,
                         const std::optional<std::string>& mutated);
