// A tiny sequencer: musical positions in bars and sixteenth notes, drum grids written as text,
// and note lists, all turned into frame positions inside one loop.
#pragma once

#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "dsp.h"

namespace synth {

constexpr int kStepsPerBar = 16;

class Timeline {
 public:
  // `swing` delays every second sixteenth by that fraction of a sixteenth, for a laid-back feel.
  Timeline(double beatsPerMinute, int bars, double swing = 0.0)
      : stepSeconds_(60.0 / beatsPerMinute / 4.0), bars_(bars), swing_(swing) {}

  size_t LoopFrames() const { return FramesOf(bars_ * kStepsPerBar * stepSeconds_); }
  int Bars() const { return bars_; }
  double StepSeconds() const { return stepSeconds_; }
  double BeatSeconds() const { return 4.0 * stepSeconds_; }
  double BarSeconds() const { return kStepsPerBar * stepSeconds_; }

  // Seconds from the top of the loop; `step` may be fractional or run past the bar.
  double SecondsAt(int bar, double step) const {
    double whole = std::floor(step);
    bool offbeat = static_cast<long>(whole) % 2 != 0;
    double swung = step + (offbeat ? swing_ : 0.0);
    return (bar * kStepsPerBar + swung) * stepSeconds_;
  }

  // `nudgeSeconds` lets a part sit slightly ahead of or behind the grid, like a player would.
  size_t FrameAt(int bar, double step, double nudgeSeconds = 0.0) const {
    double seconds = SecondsAt(bar, step) + nudgeSeconds;
    double loopSeconds = bars_ * BarSeconds();
    seconds -= loopSeconds * std::floor(seconds / loopSeconds);
    return FramesOf(seconds) % LoopFrames();
  }

 private:
  double stepSeconds_;
  int bars_;
  double swing_;
};

struct Hit {
  int step;
  double velocity;
};

// Drum parts are written one character per sixteenth so a bar reads like a drum grid:
// 'X' accent, 'x' normal, 'o' soft, 'g' ghost, '.' rest; spaces only group the beats.
inline double VelocityOfSymbol(char symbol) {
  switch (symbol) {
    case 'X':
      return 1.0;
    case 'x':
      return 0.75;
    case 'o':
      return 0.5;
    case 'g':
      return 0.28;
    default:
      return 0.0;
  }
}

inline std::vector<Hit> ParseHits(std::string_view grid) {
  std::vector<Hit> hits;
  int step = 0;
  for (char symbol : grid) {
    if (symbol == ' ') continue;
    double velocity = VelocityOfSymbol(symbol);
    if (velocity > 0.0) hits.push_back({step, velocity});
    ++step;
  }
  return hits;
}

// A pitched note inside one bar. For riffs `pitch` is an interval above the chord's root.
struct NoteEvent {
  double step;
  double lengthSteps;
  int pitch;
  double velocity;
};

}  // namespace synth
