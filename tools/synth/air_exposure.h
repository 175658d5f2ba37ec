// Background track 2: airy and weightless where the first track grooves. Eight slow bars at
// 75 BPM in D major: wide pads, a glassy arpeggio echoing between the speakers, breaths of
// wind, and a soft heartbeat pulse underneath.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "dsp.h"
#include "effects.h"
#include "instruments.h"
#include "loop.h"
#include "sequencer.h"

namespace synth {
namespace air {

constexpr int kBarsPerChord = 2;

struct Chord {
  int root;
  std::array<int, 4> pad;
  std::array<int, 5> sparkle;  // Arpeggio notes, high up where they shimmer.
};

// Dmaj9 - Bm11 - Gmaj9#11 - A11: open, unresolved colours, with the A11 sighing back to D.
constexpr std::array<Chord, 4> kChords = {{
    {Note("D2"),
     {Note("F#3"), Note("C#4"), Note("E4"), Note("A4")},
     {Note("D5"), Note("F#5"), Note("A5"), Note("C#6"), Note("E6")}},
    {Note("B1"),
     {Note("F#3"), Note("D4"), Note("E4"), Note("A4")},
     {Note("B4"), Note("D5"), Note("F#5"), Note("A5"), Note("E6")}},
    {Note("G1"),
     {Note("B3"), Note("D4"), Note("F#4"), Note("A4")},
     {Note("G4"), Note("B4"), Note("D5"), Note("F#5"), Note("C#6")}},
    {Note("A1"),
     {Note("G3"), Note("B3"), Note("D4"), Note("E4")},
     {Note("A4"), Note("D5"), Note("E5"), Note("G5"), Note("B5")}},
}};

// Which sparkle note sounds on each eighth of a chord's two bars; -1 leaves a breath.
constexpr std::array<int, 16> kArpeggio = {0, 2, 1, 3, 2, 4, 3, 1, 0, 2, 4, 3, 1, -1, -1, -1};

constexpr std::string_view kHeartbeat = "X... .... o... ....";
constexpr std::string_view kShaker = "..o. ..g. ..o. ..g.";

class Song {
 public:
  Song()
      : timeline_(75.0, 8),
        random_(7),
        dry_(timeline_.LoopFrames()),
        pads_(timeline_.LoopFrames()),
        arpeggio_(timeline_.LoopFrames()),
        reverbSend_(timeline_.LoopFrames()) {}

  Stereo Render() {
    for (int chordIndex = 0; chordIndex < static_cast<int>(kChords.size()); ++chordIndex) {
      PlayChord(chordIndex);
    }
    for (int bar = 0; bar < timeline_.Bars(); ++bar) PlayPulse(bar);
    return Mix();
  }

 private:
  void PlayChord(int chordIndex) {
    const Chord& chord = kChords[chordIndex];
    const int bar = chordIndex * kBarsPerChord;
    const double chordSeconds = kBarsPerChord * timeline_.BarSeconds();
    const size_t start = timeline_.FrameAt(bar, 0);

    for (int note : chord.pad) {
      const Stereo& voice = padVoices_.Get(
          note, chordSeconds, 1.0, [&] { return Pad(NoteFrequency(note), chordSeconds, random_); });
      MixWrapped(pads_, start, voice, 0.09);
    }
    MixWrapped(dry_, start, SubBass(NoteFrequency(chord.root + 12), chordSeconds - 0.3), 0.12, 0.0);

    for (size_t eighth = 0; eighth < kArpeggio.size(); ++eighth) {
      if (kArpeggio[eighth] < 0) continue;
      int pitch = chord.sparkle[kArpeggio[eighth]];
      double velocity = eighth % 4 == 0 ? 0.9 : 0.6;
      const Signal& note = bellVoices_.Get(pitch, 0.0, velocity,
                                           [&] { return Bell(NoteFrequency(pitch), velocity); });
      size_t frame = timeline_.FrameAt(bar, 2.0 * static_cast<double>(eighth));
      double level = random_.Range(0.85, 1.0);
      MixWrapped(arpeggio_, frame, note, 0.2 * level, 0.25 * std::sin(0.9 * eighth));
    }

    // Each breath of wind starts half a bar early and drifts the other way from the last.
    double direction = chordIndex % 2 == 0 ? 1.0 : -1.0;
    size_t windStart = timeline_.FrameAt(bar, -8.0);
    Stereo wind = AirSwell(1.3 * chordSeconds, -0.7 * direction, 0.6 * direction, random_);
    MixWrapped(dry_, windStart, wind, 0.2);
    MixWrapped(reverbSend_, windStart, wind, 0.3);
  }

  void PlayPulse(int bar) {
    for (const Hit& hit : ParseHits(kHeartbeat)) {
      Signal beat = Thump(hit.velocity);
      MixWrapped(dry_, timeline_.FrameAt(bar, hit.step), beat, 0.2, 0.0);
    }
    for (const Hit& hit : ParseHits(kShaker)) {
      Signal grains = Shaker(hit.velocity, random_);
      size_t frame = timeline_.FrameAt(bar, hit.step, random_.Range(-0.003, 0.003));
      MixWrapped(dry_, frame, grains, 0.18, 0.35);
      MixWrapped(reverbSend_, frame, grains, 0.12, 0.35);
    }
  }

  // The pads breathe with the beat: dipped quickly on every beat and swelling back over the rest
  // of it, like a slow inhale, so the track pulses gently without a drum kit. The curve is back
  // at exactly zero when the next beat starts, so the gain never jumps.
  double BreathingGain(size_t frame) const {
    constexpr double kDipSeconds = 0.02;
    constexpr double kDepth = 0.28;
    const double beatSeconds = timeline_.BeatSeconds();
    double intoBeat = std::fmod(SecondsOf(frame), beatSeconds);
    double recovery = std::pow(1.0 - std::max(intoBeat, kDipSeconds) / beatSeconds, 3.0);
    double dip = intoBeat < kDipSeconds ? recovery * intoBeat / kDipSeconds : recovery;
    return 1.0 - kDepth * dip;
  }

  // A lowpass over the whole pad part that opens and closes twice per loop.
  Stereo SweptPads() {
    const size_t frames = pads_.Frames();
    Stereo out(frames);
    StateVariableFilter left;
    StateVariableFilter right;
    RunLooped(frames, FramesOf(0.5), [&](size_t index, bool recording) {
      if (index % kControlFrames == 0) {
        double position = static_cast<double>(index) / static_cast<double>(frames);
        double cutoff = 1300.0 * std::pow(2.0, 0.9 * Sine(2.0 * position));
        left.Set(cutoff, 0.9);
        right.Set(cutoff, 0.9);
      }
      double gain = BreathingGain(index);
      double sweptLeft = left.Lowpass(pads_.left[index]);
      double sweptRight = right.Lowpass(pads_.right[index]);
      if (recording) {
        out.left[index] = gain * sweptLeft;
        out.right[index] = gain * sweptRight;
      }
    });
    return out;
  }

  Stereo Mix() {
    Stereo mix = dry_;
    Stereo pads = SweptPads();
    MixInto(mix, pads, 1.0);
    MixInto(reverbSend_, pads, 0.5);

    PingPongDelay echo(3.0 * timeline_.StepSeconds(), 0.45, 3500.0);  // Dotted eighths.
    Stereo echoes = ApplyLooped(arpeggio_, echo, 4.0);
    MixInto(mix, arpeggio_, 1.0);
    MixInto(mix, echoes, 0.5);
    MixInto(reverbSend_, arpeggio_, 0.6);
    MixInto(reverbSend_, echoes, 0.5);

    Reverb hall(
        {.decaySeconds = 4.5, .size = 1.6, .dampingHertz = 6500.0, .predelaySeconds = 0.03});
    MixInto(mix, ApplyLooped(reverbSend_, hall, 5.0), 0.7);

    NormalizePeak(mix, 0.0);
    SoftClip(mix.left, 1.1);
    SoftClip(mix.right, 1.1);
    NormalizePeak(mix, -6.0);
    return mix;
  }

  Timeline timeline_;
  Random random_;
  Stereo dry_;
  Stereo pads_;
  Stereo arpeggio_;
  Stereo reverbSend_;
  VoiceCache<Stereo> padVoices_;
  VoiceCache<Signal> bellVoices_;
};

}  // namespace air

inline Stereo AirExposureLoop() { return air::Song().Render(); }

}  // namespace synth
