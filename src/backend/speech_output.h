#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "backend/output_master.h"
#include "backend/voice.h"
#include "engine/observer.h"
#include "engine/world.h"

namespace backend {

// Reads the world's texts aloud into SDL_mixer's output, which the caller has opened, and
// masters that output: the samples are made by the voice as the reading goes and mixed in over
// the channels, which duck while it sounds; a stop silences it at once, and the sum never
// reaches full scale (OutputMaster).
class SpeechOutput final : public engine::Observer {
 public:
  // Makes the voice that will hand its samples to the sink: espeak-ng's unless a test gives
  // another.
  using VoiceMaker = std::function<std::unique_ptr<Voice>(Voice::Sink sink)>;
  static std::unique_ptr<Voice> espeak(Voice::Sink sink);

  explicit SpeechOutput(engine::World& world, const VoiceMaker& makeVoice = &espeak);
  ~SpeechOutput() override;
  SpeechOutput(const SpeechOutput&) = delete;
  SpeechOutput& operator=(const SpeechOutput&) = delete;

  void speechStarted(const std::string& words) override;
  void speechContinued(const std::string& words) override;
  void speechStopped() override;

 private:
  static void SDLCALL mix(void* self, Uint8* stream, int length);
  void receive(std::span<const std::int16_t> samples, bool last);
  void forget();

  engine::World& world_;
  int frequency_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
  // Between the voice's thread and the audio thread:
  std::mutex mutex_;
  SDL_AudioStream* stream_ = nullptr;  // made with the first samples, at the voice's rate
  int unfinished_ = 0;                 // texts of the reading whose last piece has not come
  bool speaks_ = false;                // samples have come from the voice
  std::vector<Uint8> mixed_;           // a piece of the stream on its way into the output
  std::unique_ptr<OutputMaster> master_;
  std::unique_ptr<Voice> voice_;  // last: its thread may call receive until it is gone
};

}  // namespace backend
