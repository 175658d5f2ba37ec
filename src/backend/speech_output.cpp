/*
 * Feeds synthesised speech into the mixer's output. Samples arrive in receive, are converted by
 * stream_ to the device's format, and are added to the sound by mix after the channels are mixed.
 * mutex_ guards stream_, because mix runs on SDL's audio thread.
 */
#include "backend/speech_output.h"

#include <SDL_mixer.h>

#include <algorithm>

namespace backend {

SpeechOutput::SpeechOutput(engine::World& world) : world_(world) {
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  synthesis_ = std::make_unique<SpeechSynthesis>(
      [this](std::span<const std::int16_t> samples, bool) { receive(samples); });
  Mix_SetPostMix(&SpeechOutput::mix, this);
  world_.addObserver(*this);
  // A reading under way since before sound was on is heard from its start.
  if (const std::string* words = world_.speech()) speechStarted(*words);
}

SpeechOutput::~SpeechOutput() {
  world_.removeObserver(*this);
  // The order matters: first the mixer stops calling mix, then the synthesis that feeds receive
  // goes, and only then the stream both use.
  Mix_SetPostMix(nullptr, nullptr);
  synthesis_.reset();
  if (stream_) SDL_FreeAudioStream(stream_);
}

void SpeechOutput::speechStarted(const std::string& words) {
  // Stopped before clearing: the other way round, samples arriving in between would be heard ahead
  // of the new words.
  synthesis_->stop();
  clear();
  synthesis_->speak(words);
}

void SpeechOutput::speechStopped() {
  synthesis_->stop();
  clear();
}

void SpeechOutput::clear() {
  std::lock_guard lock(mutex_);
  if (stream_) SDL_AudioStreamClear(stream_);
}

void SpeechOutput::receive(std::span<const std::int16_t> samples) {
  std::lock_guard lock(mutex_);
  // Made with the first samples; without a rate from the synthesis or an open device, they are
  // dropped.
  if (!stream_) {
    auto rate = synthesis_->started();
    if (!std::holds_alternative<int>(rate) || frequency_ <= 0) return;
    stream_ = SDL_NewAudioStream(AUDIO_S16SYS, 1, std::get<int>(rate), format_,
                                 static_cast<Uint8>(channels_), frequency_);
    if (!stream_) return;
  }
  SDL_AudioStreamPut(stream_, samples.data(), static_cast<int>(samples.size_bytes()));
}

void SDLCALL SpeechOutput::mix(void* self, Uint8* stream, int length) {
  auto& output = *static_cast<SpeechOutput*>(self);
  std::lock_guard lock(output.mutex_);
  if (!output.stream_ || SDL_AudioStreamAvailable(output.stream_) <= 0) return;
  if (output.mixed_.size() < static_cast<std::size_t>(length))
    output.mixed_.resize(static_cast<std::size_t>(length));
  // May give less than length as a reading ends; only those bytes are mixed in.
  int got = SDL_AudioStreamGet(output.stream_, output.mixed_.data(), length);
  if (got > 0)
    SDL_MixAudioFormat(stream, output.mixed_.data(), output.format_, got, SDL_MIX_MAXVOLUME);
}

}  // namespace backend
