/*
 * Turns the world's audio events into calls on the browser, which knows clips and voices by
 * number. Clip paths map to ids that stay fixed, and each sounding channel maps to one voice.
 * Events start and halt voices as they happen, while the per-frame update carries over level and
 * pause and starts playing channels that have no voice.
 */
#include "web/sound.h"

#include <algorithm>
#include <filesystem>

#include "web/browser.h"

namespace web {

Sound::Sound(engine::World& world, const engine::ResourceStore& resources)
    : world_(world), resources_(resources) {
  world_.addObserver(*this);
  // Decoding takes the browser a moment: every clip is handed over at once, so that each one is
  // ready by the time it is first played.
  std::error_code error;
  // An error ends the walk without throwing; clips not reached are looked up when first played.
  for (auto it = std::filesystem::recursive_directory_iterator(resources_.root(), error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().extension() != ".wav" && it->path().extension() != ".ogg") continue;
    // The key is the path below the root without its extension: "a/b.wav" becomes "a/b".
    std::string path = std::filesystem::relative(it->path(), resources_.root())
                           .replace_extension()
                           .generic_string();
    clip(path);
  }
}

Sound::~Sound() {
  world_.removeObserver(*this);
  gaslaws_speech_stop();
  for (auto& [channel, voice] : voices_) gaslaws_voice_halt(voice);
}

int Sound::clip(const std::string& path) {
  auto [found, added] = clips_.try_emplace(path, -1);
  if (added) {
    if (auto file = resources_.clipFile(path)) {
      // The size already counts the new entry, so ids start at 1 and stay unique as entries are
      // never erased. A path without a file keeps -1 but uses up a number: after one found and one
      // missing, the next gets 3.
      found->second = static_cast<int>(clips_.size());
      // A file still expected gets its id now and its source later, in arrived.
      if (!resources_.soundExpected(*file)) gaslaws_clip_source(found->second, file->c_str());
    }
  }
  return found->second;
}

void Sound::arrived(const std::string& path) {
  auto found = clips_.find(path);
  if (found == clips_.end()) {
    clip(path);  // handed over as it is added
  } else if (auto file = resources_.clipFile(path); file && found->second >= 0) {
    gaslaws_clip_source(found->second, file->c_str());
  }
}

void Sound::started(const engine::AudioPart& channel) {
  // Halting first keeps one voice per channel when a clip is restarted or changed.
  halt(channel);
  if (!channel.current) return;
  int id = clip(channel.current->path);
  if (id < 0) return;
  int voice = ++lastVoice_;
  voices_[&channel] = voice;
  gaslaws_voice_play(voice, id, channel.loop, std::clamp(channel.level, 0.0f, 1.0f));
}

void Sound::stopped(const engine::AudioPart& channel) { halt(channel); }

void Sound::halt(const engine::AudioPart& channel) {
  auto found = voices_.find(&channel);
  if (found == voices_.end()) return;
  gaslaws_voice_halt(found->second);
  voices_.erase(found);
}

void Sound::oneShot(const engine::AudioPart&, const platform::Clip& played, float volume) {
  int id = clip(played.path);
  if (id >= 0) gaslaws_one_shot(id, std::clamp(volume, 0.0f, 1.0f));
}

void Sound::objectGone(const engine::Object& object) {
  // Voices are keyed by the part's address, so the entry must go before that address can dangle or
  // be reused.
  if (const engine::AudioPart* channel = object.audioPart()) halt(*channel);
}

void Sound::speechStarted(const std::string& words) { gaslaws_speak(words.c_str()); }

void Sound::speechContinued(const std::string& words) { gaslaws_speak_after(words.c_str()); }

void Sound::speechStopped() { gaslaws_speech_stop(); }

void Sound::update() {
  world_.forEachObject([&](engine::Object& object) {
    const engine::AudioPart* channel = object.audioPart();
    if (!channel) return;
    auto found = voices_.find(channel);
    if (found == voices_.end()) {
      // Also retries each frame for a clip with no file, at the cost of a map lookup.
      if (channel->playing && object.activeInHierarchy()) started(*channel);
      return;
    }
    bool shown = object.activeInHierarchy() && !object.destroyed();
    gaslaws_voice_set(found->second, std::clamp(channel->level, 0.0f, 1.0f), !shown);
  });
}

}  // namespace web
