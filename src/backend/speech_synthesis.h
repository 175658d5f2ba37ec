#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <variant>

#include "backend/voice.h"

namespace backend {

// Words made into speech by espeak-ng, 16-bit mono samples handed out as they are made. The
// library runs on one thread of its own, the only one that calls it (its interface is not
// reentrant), which starts with the first synthesis and stays until the process ends: espeak-ng
// can be started only once in a process. A new text or a stop cuts the reading under way short.
class SpeechSynthesis final : public Voice {
 public:
  // `data`: espeak-ng's voice data, or empty for the library's own folder. The first synthesis
  // of the process chooses it for all.
  explicit SpeechSynthesis(Sink sink, const std::filesystem::path& data = {});
  // Once it returns, the sink is never called again.
  ~SpeechSynthesis() override;
  SpeechSynthesis(const SpeechSynthesis&) = delete;
  SpeechSynthesis& operator=(const SpeechSynthesis&) = delete;

  void speak(std::string words) override;
  void speakAfter(std::string words) override;
  void stop() override;

  // Waits until the library has started: its samples per second, or why it could not start
  // (said once on standard error too; every text is then dropped).
  std::variant<int, std::string> started() override;

  // The synthesis's end of its readings, shared with the library's thread, which may still hold
  // it after the synthesis is gone.
  struct Listener;

 private:
  std::shared_ptr<Listener> listener_;
};

}  // namespace backend
