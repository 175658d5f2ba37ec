// The voices the two music loops are played on. Each call renders one note or hit, from its
// first sample until it has faded out; the songs place the results on the loop.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>

#include "dsp.h"

namespace synth {

// Filters whose cutoff moves are retuned every few frames: tan() per sample buys nothing audible.
constexpr size_t kControlFrames = 32;

// A sine that drops from a knock to a low boom, with a short noise snap for the beater.
inline Signal Kick(double velocity, Random& random) {
  Signal out(FramesOf(0.45));
  Phase phase;
  Decay body(0.17);
  Decay pitchDrop(0.03);
  Decay click(0.0025);
  OnePoleLowpass clickTone(2500.0);
  for (double& sample : out) {
    double frequency = 46.0 + 95.0 * pitchDrop.Next();
    double tone = Sine(phase.Advance(frequency)) * body.Next();
    double snap = clickTone.Process(random.Bipolar()) * click.Next();
    sample = velocity * SoftClip(tone + 0.5 * snap, 1.6);
  }
  FadeOutEnd(out, 0.03);
  return out;
}

// Two drum-head modes that bend down as they ring, under the rattle of the snare wires.
inline Signal Snare(double velocity, Random& random) {
  Signal out(FramesOf(0.32));
  Phase lowMode;
  Phase highMode;
  Decay lowBody(0.055);
  Decay highBody(0.03);
  Decay pitchDrop(0.012);
  // Soft ghost notes are shorter as well as quieter, as with a lightly touched drum.
  Decay rattle(0.07 + 0.07 * velocity);
  StateVariableFilter snares(3200.0, 0.6);
  OnePoleLowpass soften(9000.0);
  for (double& sample : out) {
    double bend = 1.0 + 0.25 * pitchDrop.Next();
    double body = 0.7 * Sine(lowMode.Advance(180.0 * bend)) * lowBody.Next() +
                  0.35 * Sine(highMode.Advance(332.0 * bend)) * highBody.Next();
    double noise = soften.Process(snares.Bandpass(random.Bipolar())) * rattle.Next();
    sample = velocity * (0.6 * body + 1.3 * noise);
  }
  FadeOutEnd(out, 0.03);
  return out;
}

// Six detuned square waves give cymbals their metallic shimmer; noise adds the air.
inline Signal HiHat(double velocity, double decaySeconds, Random& random) {
  constexpr std::array<double, 6> kMetalHertz = {342.0, 508.0, 617.0, 873.0, 902.0, 1336.0};
  Signal out(FramesOf(7.0 * decaySeconds + 0.002));
  std::array<Phase, 6> metal;
  for (Phase& phase : metal) phase = Phase(random.Uniform());
  Decay level(decaySeconds);
  StateVariableFilter brightness(7600.0, 0.9);
  OnePoleLowpass soften(12000.0);
  size_t frame = 0;
  for (double& sample : out) {
    double squares = 0.0;
    for (size_t index = 0; index < metal.size(); ++index) {
      squares += metal[index].Advance(kMetalHertz[index]) < 0.5 ? 1.0 : -1.0;
    }
    double source = 0.07 * squares + 0.6 * random.Bipolar();
    double attack = std::min(1.0, static_cast<double>(++frame) / 40.0);
    sample = velocity * attack * level.Next() * soften.Process(brightness.Highpass(source));
  }
  FadeOutEnd(out, 0.01);
  return out;
}

// Fingered electric bass: a round sine core plus a filtered saw for the growl that lets it
// cut through on small speakers; the filter closes after each pluck.
inline Signal Bass(double frequency, double gateSeconds, double velocity) {
  Envelope envelope(0.004, 0.35, 0.6, 0.03, gateSeconds);
  Signal out(FramesOf(envelope.TailSeconds()));
  Phase core;
  SawOscillator growl;
  Decay pluck(0.09);
  StateVariableFilter tone;
  for (size_t index = 0; index < out.size(); ++index) {
    double brightness = pluck.Next();
    if (index % kControlFrames == 0) {
      tone.Set(2.5 * frequency + 1300.0 * velocity * brightness, 1.1);
    }
    double raw = Sine(core.Advance(frequency)) + 0.5 * tone.Lowpass(growl.Next(frequency));
    out[index] = velocity * SoftClip(envelope.Next() * raw, 1.3);
  }
  return out;
}

// Electric piano from two-operator FM: the modulation index falls after the strike, which is
// what turns the bright bark into a mellow bell-like sustain. A brief upper partial is the tine.
inline Signal ElectricPiano(double frequency, double gateSeconds, double velocity) {
  double sustainSeconds = 1.5 * std::pow(262.0 / frequency, 0.3);
  Envelope envelope(0.002, sustainSeconds, 0.0, 0.12, gateSeconds);
  Signal out(FramesOf(envelope.TailSeconds()));
  Phase carrier;
  Phase modulator;
  Phase tine;
  Decay modulationIndex(0.35, 0.25 + 1.3 * velocity);
  Decay tineLevel(0.02, 0.2 * velocity);
  const size_t tineFrames = FramesOf(0.2);  // By then the tine has faded by 80 dB.
  for (size_t frame = 0; frame < out.size(); ++frame) {
    double modulation =
        (0.12 + modulationIndex.Next()) / kTwoPi * Sine(modulator.Advance(frequency));
    double body = Sine(carrier.Advance(frequency) + modulation);
    double bark = frame < tineFrames ? tineLevel.Next() * Sine(tine.Advance(4.0 * frequency)) : 0.0;
    out[frame] = velocity * envelope.Next() * (body + bark);
  }
  return out;
}

// A soft, breathy lead that settles into vibrato once the note has been held for a moment.
inline Signal Lead(double frequency, double gateSeconds, double velocity, Random& random) {
  Envelope envelope(0.035, 0.4, 0.8, 0.12, gateSeconds);
  Signal out(FramesOf(envelope.TailSeconds()));
  Phase phase;
  Phase vibrato;
  OnePoleLowpass breath(1800.0);
  double bent = frequency;
  for (size_t index = 0; index < out.size(); ++index) {
    if (index % kControlFrames == 0) {
      double seconds = SecondsOf(index);
      double depth = std::clamp((seconds - 0.18) / 0.3, 0.0, 1.0) * 0.004;
      bent = frequency * (1.0 + depth * Sine(vibrato.Value()));
    }
    vibrato.Advance(5.2);
    // Modulating the phase by the wave itself adds a few soft harmonics, like a breathy flute.
    double cycle = phase.Advance(bent);
    double tone = Sine(cycle + 0.12 * Sine(cycle));
    out[index] = velocity * envelope.Next() * (tone + 0.05 * breath.Process(random.Bipolar()));
  }
  return out;
}

// Three detuned saws, the outer two spread left and right, for a wide slowly-beating pad.
// The songs sweep a filter over the whole pad part, so the voice itself stays simple.
inline Stereo Pad(double frequency, double gateSeconds, Random& random) {
  Envelope envelope(1.6, 1.0, 1.0, 0.65, gateSeconds);
  Stereo out(FramesOf(envelope.TailSeconds()));
  SawOscillator centre(random.Uniform());
  SawOscillator flat(random.Uniform());
  SawOscillator sharp(random.Uniform());
  double flatHertz = frequency * CentsToRatio(-8.0);
  double sharpHertz = frequency * CentsToRatio(7.0);
  for (size_t index = 0; index < out.Frames(); ++index) {
    double level = envelope.Next();
    double middle = 0.6 * centre.Next(frequency);
    out.left[index] = level * (middle + flat.Next(flatHertz));
    out.right[index] = level * (middle + sharp.Next(sharpHertz));
  }
  return out;
}

// A glassy mallet: FM with an index that dies fast, so only the strike is bright.
inline Signal Bell(double frequency, double velocity) {
  constexpr double kRingSeconds = 0.42;
  Signal out(FramesOf(6.0 * kRingSeconds));
  Phase carrier;
  Phase modulator;
  Decay ring(kRingSeconds);
  Decay shine(0.05, 1.4);
  for (size_t index = 0; index < out.size(); ++index) {
    double attack = std::min(1.0, static_cast<double>(index) / 60.0);
    double modulation = (0.15 + shine.Next()) / kTwoPi * Sine(modulator.Advance(2.0 * frequency));
    out[index] = velocity * attack * ring.Next() * Sine(carrier.Advance(frequency) + modulation);
  }
  FadeOutEnd(out, 0.3);
  return out;
}

// Slow-swelling sine bass for the ambient track, with a touch of octave so small speakers hint
// at it.
inline Signal SubBass(double frequency, double gateSeconds) {
  Envelope envelope(0.3, 1.0, 1.0, 0.45, gateSeconds);
  Signal out(FramesOf(envelope.TailSeconds()));
  Phase phase;
  for (double& sample : out) {
    double cycle = phase.Advance(frequency);
    sample = envelope.Next() * (Sine(cycle) + 0.15 * Sine(2.0 * cycle));
  }
  return out;
}

// A muffled heartbeat of a kick: felt more than heard.
inline Signal Thump(double velocity) {
  Signal out(FramesOf(0.9));
  Phase phase;
  Decay level(0.2);
  Decay pitchDrop(0.05);
  for (size_t index = 0; index < out.size(); ++index) {
    double attack = std::min(1.0, SecondsOf(index) / 0.008);
    double frequency = 44.0 + 22.0 * pitchDrop.Next();
    out[index] = velocity * attack * level.Next() * Sine(phase.Advance(frequency));
  }
  FadeOutEnd(out, 0.1);
  return out;
}

// A brush of high noise that swells in and dies quickly, like seeds in a shaker.
inline Signal Shaker(double velocity, Random& random) {
  Signal out(FramesOf(0.22));
  StateVariableFilter grains(6500.0, 0.8);
  Decay level(0.04);
  for (size_t index = 0; index < out.size(); ++index) {
    double swell = std::min(1.0, SecondsOf(index) / 0.012);
    double fade = swell < 1.0 ? swell : level.Next();
    out[index] = velocity * fade * grains.Bandpass(random.Bipolar());
  }
  FadeOutEnd(out, 0.03);
  return out;
}

// A breath of wind that rises and falls, its colour brightening in the middle and drifting
// across the stereo field while it lasts.
inline Stereo AirSwell(double seconds, double panFrom, double panTo, Random& random) {
  Stereo out(FramesOf(seconds));
  StateVariableFilter colour;
  OnePoleLowpass soften(5000.0);
  StereoGain gains = Pan(panFrom);
  double frames = static_cast<double>(out.Frames());
  for (size_t index = 0; index < out.Frames(); ++index) {
    double position = static_cast<double>(index) / frames;
    double arch = std::sin(kPi * position);
    if (index % kControlFrames == 0) {
      colour.Set(450.0 * std::pow(2.0, 2.3 * arch), 1.4);
      gains = Pan(panFrom + (panTo - panFrom) * position);
    }
    double wind = arch * arch * soften.Process(colour.Bandpass(random.Bipolar()));
    out.left[index] = gains.left * wind;
    out.right[index] = gains.right * wind;
  }
  return out;
}

// Loops are full of exact repeats (the same chord stab every pass, the same hi-hat every bar).
// Rendering each distinct note once and reusing it keeps generation quick even in unoptimised
// builds; the players' looseness comes from timing and level, applied when a note is placed.
template <typename Voice>
class VoiceCache {
 public:
  // `tone` is whatever tells two renders apart: a pitch, or a variant number for noisy drums.
  template <typename Render>
  const Voice& Get(int tone, double length, double velocity, Render render) {
    auto key = std::make_tuple(tone, length, velocity);
    auto found = voices_.find(key);
    if (found == voices_.end()) found = voices_.emplace(key, render()).first;
    return found->second;
  }

 private:
  std::map<std::tuple<int, double, double>, Voice> voices_;
};

}  // namespace synth
