// The interface sounds, and the stove sounds heard in the lessons.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "dsp.h"
#include "loop.h"

namespace synth {

// A rounded "tok": a sine that drops quickly in pitch, like a soft mallet on wood. Kept below
// 7 kHz so repeated taps never sound sharp.
inline Signal ButtonClick() {
  Random random(101);
  Signal out(FramesOf(0.1));
  Phase tone;
  Phase overtone;
  Decay pitchDrop(0.006);
  Decay body(0.018);
  Decay overtoneLevel(0.007, 0.22);
  Decay contact(0.0015, 0.12);
  OnePoleLowpass contactTone(3500.0);
  OnePoleLowpass soften(7000.0);
  for (size_t index = 0; index < out.size(); ++index) {
    double attack = std::min(1.0, SecondsOf(index) / 0.0006);
    double frequency = 820.0 + 500.0 * pitchDrop.Next();
    double partials = Sine(tone.Advance(frequency)) * body.Next() +
                      Sine(overtone.Advance(2.4 * frequency)) * overtoneLevel.Next();
    double tap = contactTone.Process(random.Bipolar()) * contact.Next();
    out[index] = soften.Process(attack * (partials + tap));
  }
  FadeOutEnd(out, 0.02);
  NormalizePeak(out, -4.0);
  return out;
}

// Higher and rising where the button click falls, so "next" reads as a light step forward.
inline Signal DialogueTick() {
  Signal out(FramesOf(0.075));
  Phase tone;
  Decay level(0.012);
  for (size_t index = 0; index < out.size(); ++index) {
    double seconds = SecondsOf(index);
    double attack = std::min(1.0, seconds / 0.0015);
    double frequency = 1450.0 + 450.0 * std::min(1.0, seconds / 0.025);
    double cycle = tone.Advance(frequency);
    out[index] = attack * level.Next() * (Sine(cycle) + 0.18 * Sine(2.0 * cycle));
  }
  FadeOutEnd(out, 0.015);
  NormalizePeak(out, -5.0);
  return out;
}

// Air pushed aside as a panel slides in: noise through a band that sweeps upwards, swelling
// quickly and trailing off.
inline Signal PanelWhoosh() {
  Random random(202);
  Signal out(FramesOf(0.36));
  OnePoleLowpass pinken(5000.0);
  StateVariableFilter band;
  OnePoleLowpass body(400.0);
  double frames = static_cast<double>(out.size());
  for (size_t index = 0; index < out.size(); ++index) {
    double position = static_cast<double>(index) / frames;
    if (index % 16 == 0) band.Set(250.0 * std::pow(16.0, std::pow(position, 0.8)), 1.6);
    // The swell peaks about a third of the way in.
    double swell = std::sin(kPi * std::pow(position, 0.66));
    double noise = pinken.Process(random.Bipolar());
    out[index] = swell * swell * (band.Bandpass(noise) + 0.25 * body.Process(noise));
  }
  FadeOutEnd(out, 0.01);
  NormalizePeak(out, -6.0);
  return out;
}

// One detent of a rotary switch: a noise spark that rings the metal at a few high modes,
// plus a small low knock from the knob body.
inline void AddMechanicalClick(Signal& out, size_t start, double strength, double brightness,
                               Random& random) {
  constexpr std::array<double, 3> kModesHertz = {2300.0, 3900.0, 6100.0};
  constexpr std::array<double, 3> kModeGains = {1.0, 0.7, 0.4};
  std::array<StateVariableFilter, 3> modes;
  for (size_t mode = 0; mode < modes.size(); ++mode) {
    modes[mode].Set(kModesHertz[mode] * brightness, 9.0);
  }
  Decay spark(0.0007);
  Decay knockLevel(0.011);
  Phase knock;
  for (size_t index = start; index < out.size(); ++index) {
    double excitation = random.Bipolar() * spark.Next();
    double ring = 0.0;
    for (size_t mode = 0; mode < modes.size(); ++mode) {
      ring += kModeGains[mode] * modes[mode].Bandpass(excitation);
    }
    double thud = 0.25 * Sine(knock.Advance(170.0)) * knockLevel.Next();
    out[index] += strength * (3.0 * ring + 0.15 * excitation + thud);
  }
}

// Turning the knob: the catch leaving one detent, then the louder snap into the next.
inline Signal SwitchClick() {
  Random random(303);
  Signal out(FramesOf(0.1));
  AddMechanicalClick(out, FramesOf(0.004), 0.45, 1.1, random);
  AddMechanicalClick(out, FramesOf(0.038), 1.0, 0.9, random);
  OnePoleLowpass soften(9000.0);
  OnePoleHighpass clean(80.0);
  for (double& sample : out) sample = clean.Process(soften.Process(sample));
  FadeOutEnd(out, 0.015);
  NormalizePeak(out, -3.0);
  return out;
}

// A gas flame: a low roar with a faint jet hiss on top, flickering irregularly. The noise and
// the flicker both repeat exactly every loop, so the clip can be played back to back.
inline Signal Burner() {
  Random random(404);
  const size_t loopFrames = FramesOf(3.0);
  Signal white(loopFrames);
  for (double& sample : white) sample = random.Bipolar();
  LoopedWobble flicker(loopFrames, {5, 9, 14, 22, 31, 43}, random);
  LoopedWobble hissDrift(loopFrames, {2, 3, 7}, random);

  StateVariableFilter roar(550.0, 0.5);
  StateVariableFilter rumble(150.0, 0.7);
  OnePoleLowpass breadth(1500.0);
  StateVariableFilter hiss(4200.0, 0.6);
  // A flame on a hob sounds soft, not like radio static: nothing much above the jet's hiss.
  StateVariableFilter muffle(5000.0, 0.7);
  Signal out(loopFrames);
  RunLooped(loopFrames, FramesOf(0.5), [&](size_t index, bool recording) {
    double noise = white[index];
    double flame =
        roar.Bandpass(noise) + 0.6 * rumble.Lowpass(noise) + 0.3 * breadth.Process(noise);
    double jet = hiss.Bandpass(noise);
    double sample =
        (1.0 + 0.22 * flicker.At(index)) * flame + (0.12 + 0.03 * hissDrift.At(index)) * jet;
    sample = muffle.Lowpass(sample);
    if (recording) out[index] = sample;
  });
  NormalizePeak(out, -6.0);
  return out;
}

// One bubble bursting: it rings near its resonance and rises in pitch as it reaches the
// surface. Large bubbles are lower, louder and ring longer.
inline Signal Bubble(double frequency, double loudness) {
  double ringSeconds = 0.003 + 3.5 / frequency;
  Signal out(FramesOf(6.0 * ringSeconds));
  Phase phase;
  Decay level(ringSeconds, loudness);
  for (size_t index = 0; index < out.size(); ++index) {
    double seconds = SecondsOf(index);
    double attack = std::min(1.0, seconds / 0.001);
    double rising = frequency * (1.0 + 0.2 * seconds / ringSeconds);
    out[index] = attack * level.Next() * Sine(phase.Advance(rising));
  }
  FadeOutEnd(out, 0.002);
  return out;
}

// A pot at a rolling boil: bubbles arriving in surges over a soft seething bed. Bubble tails that
// run past the end wrap to the start, and the bed repeats exactly, so the clip loops seamlessly.
inline Signal Boiling() {
  Random random(505);
  const size_t loopFrames = FramesOf(3.0);
  LoopedWobble surges(loopFrames, {2, 3, 5, 8}, random);

  Signal out(loopFrames);
  constexpr int kCandidates = 260;
  for (int candidate = 0; candidate < kCandidates; ++candidate) {
    size_t start = static_cast<size_t>(random.Uniform() * static_cast<double>(loopFrames));
    double density = 0.5 + 0.5 * surges.At(start);
    if (random.Uniform() > density) continue;
    double frequency = random.LogRange(260.0, 1500.0);
    double loudness = random.Range(0.25, 1.0) * std::pow(400.0 / frequency, 0.4);
    MixWrapped(out, start, Bubble(frequency, loudness), 1.0);
  }
  // Tiny fizzing pops between the big bubbles.
  for (int pop = 0; pop < 90; ++pop) {
    size_t start = static_cast<size_t>(random.Uniform() * static_cast<double>(loopFrames));
    double frequency = random.LogRange(2000.0, 4000.0);
    double loudness = random.Range(0.05, 0.15);
    MixWrapped(out, start, Bubble(frequency, loudness), 1.0);
  }

  Signal white(loopFrames);
  for (double& sample : white) sample = random.Bipolar();
  StateVariableFilter seethe(900.0, 0.5);
  StateVariableFilter simmer(180.0, 0.7);
  RunLooped(loopFrames, FramesOf(0.5), [&](size_t index, bool recording) {
    double bed = 0.05 * seethe.Bandpass(white[index]) + 0.1 * simmer.Lowpass(white[index]);
    if (recording) out[index] += (1.0 + 0.3 * surges.At(index)) * bed;
  });
  NormalizePeak(out, -6.0);
  return out;
}

}  // namespace synth
