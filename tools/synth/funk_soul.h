// Background track 1: an unhurried funk/soul groove in D minor. Twelve bars at 100 BPM: the
// four-chord vamp three times, keys and bass throughout, a melody over the last two passes and
// a snare fill that leads back into the top.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "dsp.h"
#include "effects.h"
#include "instruments.h"
#include "loop.h"
#include "sequencer.h"

namespace synth {
namespace funk {

struct Chord {
  int root;                    // The bass plays this.
  std::array<int, 4> voicing;  // Rootless voicings for the keys, moving by small steps.
  bool major;
};

// Dm9 - G13 - Cmaj9 - A13: the A13 pulls back to Dm9, which is what makes the loop feel endless.
constexpr std::array<Chord, 4> kChords = {{
    {Note("D2"), {Note("F3"), Note("A3"), Note("C4"), Note("E4")}, false},
    {Note("G1"), {Note("F3"), Note("B3"), Note("E4"), Note("A4")}, false},
    {Note("C2"), {Note("E3"), Note("G3"), Note("B3"), Note("D4")}, true},
    {Note("A1"), {Note("G3"), Note("B3"), Note("C#4"), Note("F#4")}, false},
}};

// Bass riffs as intervals above the chord's root: root, fifth and octave "pops" on the
// in-between sixteenths. The flat seventh suits every chord but the major one, which gets a sixth.
const std::vector<NoteEvent> kBassGroove = {
    {0, 2.5, 0, 1.0},  {3, 0.8, 12, 0.6},   {6, 0.9, 0, 0.8},   {7, 1.6, 0, 0.9},
    {10, 1.6, 7, 0.8}, {12, 0.8, 10, 0.75}, {13, 0.8, 12, 0.6}, {14, 1.6, 7, 0.8},
};
const std::vector<NoteEvent> kBassGrooveMajor = {
    {0, 2.5, 0, 1.0},  {3, 0.8, 12, 0.6},  {6, 0.9, 0, 0.8},   {7, 1.6, 0, 0.9},
    {10, 1.6, 7, 0.8}, {12, 0.8, 9, 0.75}, {13, 0.8, 12, 0.6}, {14, 1.6, 7, 0.8},
};
// A - B - C - C# walks chromatically up into the D at the top of the next bar.
const std::vector<NoteEvent> kBassWalkUp = {
    {0, 2.5, 0, 1.0},  {3, 0.8, 12, 0.6}, {6, 0.9, 0, 0.8},   {7, 1.6, 0, 0.9},   {10, 1.6, 7, 0.8},
    {12, 0.9, 0, 0.8}, {13, 0.9, 2, 0.7}, {14, 0.9, 3, 0.75}, {15, 0.9, 4, 0.85},
};

struct Stab {
  double step;
  double lengthSteps;
  double velocity;
};

// Two comping rhythms, alternated so the keys answer themselves from bar to bar.
const std::vector<Stab> kCompOnTheOne = {{0, 5, 0.75}, {6, 1.6, 0.5}, {10, 4, 0.65}};
const std::vector<Stab> kCompPushed = {{2, 3, 0.65}, {7, 1.6, 0.5}, {11, 4.5, 0.7}};

struct MelodyNote {
  int bar;
  double step;
  double lengthSteps;
  int pitch;
  double velocity;
};

// A call over bars 5-8 and its answer over bars 9-12, in D dorian.
const std::vector<MelodyNote> kMelody = {
    {4, 2, 2, Note("A4"), 0.8},   {4, 4, 2, Note("C5"), 0.75},    {4, 6, 3.5, Note("D5"), 0.85},
    {4, 11, 1, Note("C5"), 0.6},  {4, 12, 3.5, Note("A4"), 0.75}, {5, 2, 1.5, Note("G4"), 0.7},
    {5, 4, 1.5, Note("A4"), 0.7}, {5, 6, 5, Note("B4"), 0.8},     {5, 14, 1.5, Note("A4"), 0.6},
    {6, 2, 3, Note("E5"), 0.8},   {6, 5, 1, Note("D5"), 0.65},    {6, 6, 2, Note("B4"), 0.7},
    {6, 8, 6, Note("G4"), 0.75},  {7, 4, 2, Note("C#5"), 0.7},    {7, 6, 2, Note("E5"), 0.75},
    {7, 8, 4, Note("F#5"), 0.8},  {7, 12, 2, Note("E5"), 0.65},   {7, 14, 2, Note("C#5"), 0.6},
    {8, 0, 4, Note("D5"), 0.85},  {8, 6, 2, Note("F5"), 0.75},    {8, 8, 2, Note("E5"), 0.7},
    {8, 10, 2, Note("C5"), 0.65}, {8, 12, 4, Note("A4"), 0.7},    {9, 2, 2, Note("B4"), 0.7},
    {9, 4, 2, Note("D5"), 0.7},   {9, 6, 6, Note("E5"), 0.8},     {9, 14, 2, Note("D5"), 0.6},
    {10, 0, 3, Note("E5"), 0.75}, {10, 3, 1, Note("D5"), 0.6},    {10, 4, 2, Note("B4"), 0.7},
    {10, 6, 2, Note("A4"), 0.65}, {10, 8, 6, Note("G4"), 0.75},   {11, 2, 2, Note("A4"), 0.7},
    {11, 4, 2, Note("C#5"), 0.7}, {11, 6, 4, Note("E5"), 0.8},    {11, 10, 2, Note("C#5"), 0.65},
    {11, 12, 4, Note("A4"), 0.7},
};

constexpr std::string_view kKick = "X... ..x. ..X. ....";
constexpr std::string_view kKickPush = "X... ..x. ..X. .x..";
constexpr std::string_view kSnare = ".... X..g .g.. X..g";
constexpr std::string_view kSnareFill = ".... X..g .g.. XoxX";
constexpr std::string_view kHats = "xgxg xgxg xgxg xgxg";
constexpr std::string_view kHatsBeforeOpen = "xgxg xgxg xgxg xg..";
constexpr std::string_view kOpenHat = ".... .... .... ..o.";

class Song {
 public:
  Song()
      : timeline_(100.0, 12, 0.12),
        random_(2024),
        dry_(timeline_.LoopFrames()),
        keysBus_(timeline_.LoopFrames()),
        reverbSend_(timeline_.LoopFrames()),
        echoSend_(timeline_.LoopFrames()) {}

  Stereo Render() {
    for (int bar = 0; bar < timeline_.Bars(); ++bar) {
      PlayDrums(bar);
      PlayBass(bar);
      PlayKeys(bar);
    }
    PlayMelody();
    return Mix();
  }

 private:
  const Chord& ChordOf(int bar) const { return kChords[bar % kChords.size()]; }
  bool EndsAPass(int bar) const { return bar % 4 == 3; }

  // Players are never exactly on the grid; a few milliseconds either way keeps it alive.
  size_t HumanFrame(int bar, double step, double looseness) {
    return timeline_.FrameAt(bar, step, random_.Range(-looseness, looseness));
  }

  double HumanLevel() { return random_.Range(0.9, 1.05); }

  // Random draws happen in separate statements throughout: the order in which a call's
  // arguments are evaluated differs between compilers, and the clips must not.
  void PlayPattern(std::string_view grid, int bar, double looseness, auto&& play) {
    for (const Hit& hit : ParseHits(grid)) {
      size_t frame = HumanFrame(bar, hit.step, looseness);
      double level = HumanLevel();
      play(frame, hit.velocity, level);
    }
  }

  // Noisy drums get a few recorded-once variants so repeated hits do not sound cloned.
  int DrumVariant() { return static_cast<int>(random_.Uniform() * 4.0); }

  void PlayDrums(int bar) {
    bool lastBar = bar == timeline_.Bars() - 1;
    PlayPattern(bar % 2 == 1 ? kKickPush : kKick, bar, 0.002,
                [&](size_t frame, double velocity, double level) {
                  const Signal& hit =
                      drums_.Get(0, 0.0, velocity, [&] { return Kick(velocity, random_); });
                  MixWrapped(dry_, frame, hit, 0.5 * level, 0.0);
                });
    PlayPattern(lastBar ? kSnareFill : kSnare, bar, 0.003,
                [&](size_t frame, double velocity, double level) {
                  const Signal& hit = drums_.Get(10 + DrumVariant(), 0.0, velocity,
                                                 [&] { return Snare(velocity, random_); });
                  MixWrapped(dry_, frame, hit, 0.5 * level, 0.08);
                  MixWrapped(reverbSend_, frame, hit, 0.18 * level, 0.08);
                });
    PlayPattern(EndsAPass(bar) ? kHatsBeforeOpen : kHats, bar, 0.004,
                [&](size_t frame, double velocity, double level) {
                  double decay = 0.035 + 0.02 * velocity;
                  const Signal& hit = drums_.Get(20 + DrumVariant(), decay, velocity,
                                                 [&] { return HiHat(velocity, decay, random_); });
                  MixWrapped(dry_, frame, hit, 0.35 * level, 0.3);
                  MixWrapped(reverbSend_, frame, hit, 0.06 * level, 0.3);
                });
    if (EndsAPass(bar)) {
      PlayPattern(kOpenHat, bar, 0.002, [&](size_t frame, double velocity, double level) {
        const Signal& hit =
            drums_.Get(30, 0.22, velocity, [&] { return HiHat(velocity, 0.22, random_); });
        MixWrapped(dry_, frame, hit, 0.25 * level, 0.3);
        MixWrapped(reverbSend_, frame, hit, 0.08 * level, 0.3);
      });
    }
  }

  void PlayBass(int bar) {
    const Chord& chord = ChordOf(bar);
    const std::vector<NoteEvent>& riff =
        EndsAPass(bar) ? kBassWalkUp : (chord.major ? kBassGrooveMajor : kBassGroove);
    for (const NoteEvent& note : riff) {
      int pitch = chord.root + note.pitch;
      double gate = note.lengthSteps * timeline_.StepSeconds();
      const Signal& pluck = bass_.Get(pitch, gate, note.velocity, [&] {
        return Bass(NoteFrequency(pitch), gate, note.velocity);
      });
      size_t frame = HumanFrame(bar, note.step, 0.002);
      double level = HumanLevel();
      MixWrapped(dry_, frame, pluck, 0.36 * level, 0.0);
    }
  }

  void PlayKeys(int bar) {
    const Chord& chord = ChordOf(bar);
    const std::vector<Stab>& comp = bar % 2 == 0 ? kCompOnTheOne : kCompPushed;
    for (const Stab& stab : comp) {
      double gate = stab.lengthSteps * timeline_.StepSeconds();
      double level = HumanLevel();
      for (size_t voice = 0; voice < chord.voicing.size(); ++voice) {
        int pitch = chord.voicing[voice];
        // Rolled slightly from the bottom up, the way fingers land on a chord.
        double roll = 0.006 * static_cast<double>(voice);
        size_t frame = timeline_.FrameAt(bar, stab.step, roll);
        const Signal& note = keys_.Get(pitch, gate, stab.velocity, [&] {
          return ElectricPiano(NoteFrequency(pitch), gate, stab.velocity);
        });
        double pan = -0.3 + 0.2 * static_cast<double>(voice);
        MixWrapped(keysBus_, frame, note, 0.19 * level, pan);
      }
    }
  }

  void PlayMelody() {
    for (const MelodyNote& note : kMelody) {
      double gate = note.lengthSteps * timeline_.StepSeconds();
      size_t frame = HumanFrame(note.bar, note.step, 0.004);
      Signal sung = Lead(NoteFrequency(note.pitch), gate, note.velocity, random_);
      double level = HumanLevel();
      MixWrapped(dry_, frame, sung, 0.22 * level, -0.15);
      MixWrapped(reverbSend_, frame, sung, 0.12 * level, -0.15);
      MixWrapped(echoSend_, frame, sung, 0.1 * level, -0.15);
    }
  }

  // The keys get a gentle stereo tremolo, locked to the tempo so it repeats with the loop.
  void AddTremoloKeys(Stereo& mix) {
    const size_t frames = keysBus_.Frames();
    const double cyclesPerLoop = timeline_.Bars() * 4 * 3;  // Eighth-note triplets.
    for (size_t index = 0; index < frames; ++index) {
      double sway = 0.3 * Sine(cyclesPerLoop * static_cast<double>(index) / frames);
      mix.left[index] += (1.0 - sway) * keysBus_.left[index];
      mix.right[index] += (1.0 + sway) * keysBus_.right[index];
    }
    MixInto(reverbSend_, keysBus_, 0.3);
  }

  Stereo Mix() {
    Stereo mix = dry_;
    AddTremoloKeys(mix);

    PingPongDelay echo(3.0 * timeline_.StepSeconds(), 0.3, 3000.0);
    Stereo echoes = ApplyLooped(echoSend_, echo, 1.5);
    MixInto(mix, echoes, 1.0);
    MixInto(reverbSend_, echoes, 0.5);

    Reverb room(
        {.decaySeconds = 1.3, .size = 0.8, .dampingHertz = 5500.0, .predelaySeconds = 0.015});
    MixInto(mix, ApplyLooped(reverbSend_, room, 2.0), 0.6);

    NormalizePeak(mix, 0.0);
    SoftClip(mix.left, 1.3);
    SoftClip(mix.right, 1.3);
    NormalizePeak(mix, -6.0);
    return mix;
  }

  Timeline timeline_;
  Random random_;
  Stereo dry_;
  Stereo keysBus_;
  Stereo reverbSend_;
  Stereo echoSend_;
  VoiceCache<Signal> drums_;
  VoiceCache<Signal> bass_;
  VoiceCache<Signal> keys_;
};

}  // namespace funk

inline Stereo FunkSoulLoop() { return funk::Song().Render(); }

}  // namespace synth
