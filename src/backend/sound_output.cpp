/*
 * Mirrors the world's audio onto SDL_mixer channels. As an observer it is told when a channel
 * starts, stops or plays a one-shot, and update brings volumes and pauses in line once a frame.
 * channels_ maps each audio part to its mixer channel, and an entry stays after its clip has run
 * out, until halt removes it. chunks_ owns the loaded clips, which are shared by all that play
 * them.
 */
#include "backend/sound_output.h"

#include <cmath>
#include <iostream>

namespace backend {
namespace {

// Mixer channels 0 to 15 belong to the scene's audio channels; the rest take one-shots.
constexpr int ownChannels = 16;
constexpr int allChannels = 48;
constexpr int oneShotGroup = 1;

// Rounds to SDL_mixer's 0 to 128: 0.3 gives 38.4, so 38, and anything above 1 gives 128.
int mixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SoundOutput::SoundOutput(engine::World& world, const engine::ResourceStore& resources)
    : world_(world), resources_(resources) {
  Mix_AllocateChannels(allChannels);
  Mix_ReserveChannels(ownChannels);
  // Channels 16 to 47, both ends included, so 32 one-shots can sound at once.
  Mix_GroupChannels(ownChannels, allChannels - 1, oneShotGroup);
  world_.addObserver(*this);
}

SoundOutput::~SoundOutput() {
  world_.removeObserver(*this);
  // Channels are halted before the chunks are freed, because a playing channel reads its chunk's
  // samples.
  Mix_HaltChannel(-1);
  for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
}

Mix_Chunk* SoundOutput::chunk(const platform::Clip& clip) {
  auto found = chunks_.find(clip.path);
  if (found != chunks_.end()) return found->second;
  Mix_Chunk* loaded = nullptr;
  if (auto file = resources_.clipFile(clip.path)) {
    loaded = Mix_LoadWAV(file->c_str());
    if (!loaded)
      std::cerr << "gaslaws: cannot play " << file->string() << ": " << Mix_GetError() << "\n";
  }
  chunks_[clip.path] = loaded;  // a clip that cannot be read is tried once
  return loaded;
}

int SoundOutput::freeChannel() const {
  for (int channel = 0; channel < ownChannels; ++channel) {
    bool taken = false;
    for (auto& [part, used] : channels_) taken = taken || used == channel;
    if (!taken) return channel;
  }
  return -1;
}

// The map entry alone does not mean sound, as the clip may have ended; hence the question to the
// mixer.
int SoundOutput::mixerChannel(const engine::AudioPart& channel) const {
  auto found = channels_.find(&channel);
  if (found == channels_.end() || !Mix_Playing(found->second)) return -1;
  return found->second;
}

void SoundOutput::started(const engine::AudioPart& channel) {
  // Halting first gives back the mixer channel this part held, so that freeChannel can hand it out
  // again.
  halt(channel);
  if (!channel.current) return;
  Mix_Chunk* sound = chunk(*channel.current);
  int free = freeChannel();
  if (!sound || free < 0) return;
  Mix_Volume(free, mixerVolume(channel.level));
  if (Mix_PlayChannel(free, sound, channel.loop ? -1 : 0) >= 0) channels_[&channel] = free;
}

void SoundOutput::stopped(const engine::AudioPart& channel) { halt(channel); }

void SoundOutput::halt(const engine::AudioPart& channel) {
  auto found = channels_.find(&channel);
  if (found == channels_.end()) return;
  Mix_HaltChannel(found->second);
  channels_.erase(found);
}

void SoundOutput::oneShot(const engine::AudioPart&, const platform::Clip& clip, float volume) {
  Mix_Chunk* sound = chunk(clip);
  if (!sound) return;
  // With all 32 busy, the one-shot that has played longest is cut off for the new one.
  int free = Mix_GroupAvailable(oneShotGroup);
  if (free < 0) free = Mix_GroupOldest(oneShotGroup);
  if (free < 0) return;
  Mix_HaltChannel(free);
  Mix_Volume(free, mixerVolume(volume));
  Mix_PlayChannel(free, sound, 0);
}

// channels_ is keyed by address, so an entry left behind could be taken for a later part at the
// same address.
void SoundOutput::objectGone(const engine::Object& object) {
  if (const engine::AudioPart* channel = object.audioPart()) halt(*channel);
}

void SoundOutput::update() {
  world_.forEachObject([&](engine::Object& object) {
    const engine::AudioPart* channel = object.audioPart();
    if (!channel) return;
    // A part with an entry is not started again, which keeps an ended clip from repeating each
    // frame.
    auto found = channels_.find(channel);
    if (found == channels_.end()) {
      // Playing since before sound was on: start it now.
      if (channel->playing && object.activeInHierarchy()) started(*channel);
      return;
    }
    int mixer = found->second;
    Mix_Volume(mixer, mixerVolume(channel->level));
    bool shown = object.activeInHierarchy() && !object.destroyed();
    if (!shown && !Mix_Paused(mixer)) Mix_Pause(mixer);
    if (shown && Mix_Paused(mixer)) Mix_Resume(mixer);
  });
}

}  // namespace backend
