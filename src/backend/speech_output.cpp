/*
 * Connects a voice, which hands over samples on its own thread, to the mixer's output, which is
 * filled on the audio thread. Samples go through receive into an SDL audio stream that converts
 * them to the mixer's format, and mix takes them out once the channels have been mixed. One mutex
 * guards what the two threads share. The observer calls steer the voice and clear the stream and
 * the count of unfinished texts.
 */
#include "backend/speech_output.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "backend/speech_synthesis.h"

namespace backend {

std::unique_ptr<Voice> SpeechOutput::espeak(Voice::Sink sink) {
  return std::make_unique<SpeechSynthesis>(std::move(sink));
}

SpeechOutput::SpeechOutput(engine::World& world, const VoiceMaker& makeVoice) : world_(world) {
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  master_ = std::make_unique<OutputMaster>(frequency_, channels_);
  voice_ = makeVoice(
      [this](std::span<const std::int16_t> samples, bool last) { receive(samples, last); });
  // Set only after master_ exists, since the audio thread may call mix from here on.
  Mix_SetPostMix(&SpeechOutput::mix, this);
  world_.addObserver(*this);
  // A reading under way since before sound was on is heard from its start.
  if (const std::string* words = world_.speech()) speechStarted(*words);
}

SpeechOutput::~SpeechOutput() {
  world_.removeObserver(*this);
  Mix_SetPostMix(nullptr, nullptr);
  // The voice goes after the hook is removed but before the stream is freed, because receive may
  // still write to the stream until then.
  voice_.reset();
  if (stream_) SDL_FreeAudioStream(stream_);
}

void SpeechOutput::speechStarted(const std::string& words) {
  // Stopping comes before forgetting, so that no late samples of the old reading land in the
  // cleared stream. It is done without holding mutex_: the voice delivers under its own lock and
  // then takes mutex_ in receive, so the opposite order here could deadlock.
  voice_->stop();
  forget();
  {
    std::lock_guard lock(mutex_);
    unfinished_ = 1;
  }
  voice_->speak(words);
}

void SpeechOutput::speechContinued(const std::string& words) {
  {
    // Counted before the text is queued, so its last piece cannot arrive ahead of the count.
    std::lock_guard lock(mutex_);
    ++unfinished_;
  }
  voice_->speakAfter(words);
}

void SpeechOutput::speechStopped() {
  voice_->stop();
  forget();
}

void SpeechOutput::forget() {
  std::lock_guard lock(mutex_);
  if (stream_) SDL_AudioStreamClear(stream_);
  unfinished_ = 0;
}

void SpeechOutput::receive(std::span<const std::int16_t> samples, bool last) {
  std::lock_guard lock(mutex_);
  if (last) {
    unfinished_ = std::max(0, unfinished_ - 1);
    return;
  }
  if (!stream_) {
    auto rate = voice_->started();
    if (!std::holds_alternative<int>(rate) || frequency_ <= 0) return;
    stream_ = SDL_NewAudioStream(AUDIO_S16SYS, 1, std::get<int>(rate), format_,
                                 static_cast<Uint8>(channels_), frequency_);
    if (!stream_) return;
  }
  speaks_ = true;
  SDL_AudioStreamPut(stream_, samples.data(), static_cast<int>(samples.size_bytes()));
}

void SDLCALL SpeechOutput::mix(void* self, Uint8* stream, int length) {
  auto& output = *static_cast<SpeechOutput*>(self);
  std::lock_guard lock(output.mutex_);
  int available = output.stream_ ? SDL_AudioStreamAvailable(output.stream_) : 0;
  if (output.mixed_.size() < static_cast<std::size_t>(length))
    output.mixed_.resize(static_cast<std::size_t>(length));
  int got = available > 0 ? SDL_AudioStreamGet(output.stream_, output.mixed_.data(), length) : 0;
  got = std::max(got, 0);
  if (output.format_ != AUDIO_S16SYS) {
    // The mixer was opened as the app never opens it: the speech goes in unmastered.
    if (got > 0)
      SDL_MixAudioFormat(stream, output.mixed_.data(), output.format_, got, SDL_MIX_MAXVOLUME);
    return;
  }
  // Silence fills what the stream could not supply: with 1000 bytes got of 4096, the other 3096
  // are zeroed, and master_ receives 2048 samples of both sounds.
  std::memset(output.mixed_.data() + got, 0, static_cast<std::size_t>(length - got));
  // The channels stay down while a reading is unfinished, once the voice has shown that it
  // speaks: from a page to the next (a stop, then a start) they stay down.
  bool sounding = available > 0 || (output.speaks_ && output.unfinished_ > 0);
  std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
  output.master_->process(
      std::span(reinterpret_cast<std::int16_t*>(stream), count),
      got > 0 ? std::span(reinterpret_cast<const std::int16_t*>(output.mixed_.data()), count)
              : std::span<const std::int16_t>(),
      sounding);
}

}  // namespace backend
