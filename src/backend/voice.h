#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>

namespace backend {

// What makes words into 16-bit mono samples, handed out as they are made on a thread of its
// own: espeak-ng's synthesis, or a stand-in for it.
class Voice {
 public:
  // Called with each piece of a text, and once more with none and `last` when a text ends
  // without being cut short.
  using Sink = std::function<void(std::span<const std::int16_t> samples, bool last)>;

  virtual ~Voice() = default;
  // Cuts any reading under way short.
  virtual void speak(std::string words) = 0;
  // Read once the texts under way are, as part of the same reading.
  virtual void speakAfter(std::string words) = 0;
  // Once it returns, no sample of the reading that was under way reaches the sink.
  virtual void stop() = 0;
  // Waits until the voice can speak: its samples per second, or why it cannot.
  virtual std::variant<int, std::string> started() = 0;
};

}  // namespace backend
