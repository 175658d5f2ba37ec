#pragma once

#include <SDL.h>

#include <memory>
#include <mutex>
#include <vector>

#include "backend/speech_synthesis.h"
#include "engine/observer.h"
#include "engine/world.h"

namespace backend {

// Reads the world's texts aloud into SDL_mixer's output, which the caller has opened: the
// samples are made on the synthesis thread as the reading goes and mixed in at full volume over
// the channels, and a stop silences them at once.
class SpeechOutput final : public engine::Observer {
 public:
  explicit SpeechOutput(engine::World& world);
  ~SpeechOutput() override;
  SpeechOutput(const SpeechOutput&) = delete;
  SpeechOutput& operator=(const SpeechOutput&) = delete;

  void speechStarted(const std::string& words) override;
  void speechStopped() override;

 private:
  static void SDLCALL mix(void* self, Uint8* stream, int length);
  void receive(std::span<const std::int16_t> samples);
  void clear();

  engine::World& world_;
  int frequency_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
  std::mutex mutex_;                   // the stream, between the synthesis and the audio thread
  SDL_AudioStream* stream_ = nullptr;  // made with the first samples, at the library's rate
  std::vector<Uint8> mixed_;           // a piece of the stream on its way into the output
  std::unique_ptr<SpeechSynthesis> synthesis_;
};

}  // namespace backend
