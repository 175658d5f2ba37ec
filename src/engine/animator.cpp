/*
 * Plays keyed poses through a small state machine. The owner calls advance to move the clocks,
 * which may also enter one transition; pose then reads those clocks and changes nothing. While
 * `previous` is set, the outgoing state's clock keeps running beside the current one and the two
 * poses are blended. Parameters only steer the choice of transition, and setting one that its map
 * does not already hold does nothing.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float mix(float a, float b, float t) { return a + (b - a) * t; }

// Rotation is blended as a plain number, not the shorter way round: halfway from 350 to 10 is 180.
Pose mix(const Pose& a, const Pose& b, float t) {
  return Pose{{mix(a.offset.x, b.offset.x, t), mix(a.offset.y, b.offset.y, t)},
              mix(a.scale, b.scale, t),
              mix(a.rotation, b.rotation, t),
              mix(a.alpha, b.alpha, t)};
}

}  // namespace

Pose AnimationState::at(float time) const {
  if (keys.empty()) return Pose{};
  // With a length of 2, a time of 5 becomes 1 in a loop and 2 otherwise.
  if (length > 0) time = loop ? std::fmod(time, length) : std::min(time, length);
  if (time <= keys.front().time) return keys.front().pose;
  // Relies on keys sorted by time: the first key not yet passed closes the segment to blend in.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float t = span > 0 ? (time - keys[i - 1].time) / span : 1;
      return mix(keys[i - 1].pose, keys[i].pose, t);
    }
  }
  return keys.back().pose;
}

const AnimationState* AnimatorPart::find(std::string_view name) const {
  for (const AnimationState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// An unknown name leaves everything running; the current state's own name restarts it. Any blend
// is dropped, so the change is a cut.
void AnimatorPart::play(std::string_view state) {
  if (!find(state)) return;
  current = std::string(state);
  stateTime = 0;
  previous.reset();
}

bool AnimatorPart::getBool(std::string_view name) const {
  auto found = bools.find(name);
  return found != bools.end() && found->second;
}

void AnimatorPart::setBool(std::string_view name, bool value) {
  if (auto found = bools.find(name); found != bools.end()) found->second = value;
}

int AnimatorPart::getInteger(std::string_view name) const {
  auto found = ints.find(name);
  return found == ints.end() ? 0 : found->second;
}

void AnimatorPart::setInteger(std::string_view name, int value) {
  if (auto found = ints.find(name); found != ints.end()) found->second = value;
}

bool AnimatorPart::isInTransition(int layer) const { return layer == 0 && previous.has_value(); }

bool AnimatorPart::conditionsHold(const Transition& transition) const {
  for (const Condition& c : transition.when) {
    if (c.isBool ? getBool(c.parameter) != c.boolValue : getInteger(c.parameter) != c.intValue)
      return false;
  }
  return true;
}

void AnimatorPart::enter(const Transition& transition) {
  if (transition.duration > 0) {
    // The outgoing state and its clock must be saved before both are overwritten below.
    previous = current;
    previousTime = stateTime;
    transitionTime = 0;
    transitionLength = transition.duration;
  } else {
    previous.reset();
  }
  current = transition.to;
  stateTime = 0;
}

void AnimatorPart::advance(float seconds) {
  stateTime += seconds;
  if (previous) {
    previousTime += seconds;
    transitionTime += seconds;
    if (transitionTime >= transitionLength) previous.reset();
    return;  // as in most engines, a running transition is not interrupted
  }
  const AnimationState* state = find(current);
  // List order is priority: the first transition that qualifies wins.
  for (const Transition& transition : transitions) {
    bool from = transition.from == current || (transition.from == "*" && transition.to != current);
    if (!from || !conditionsHold(transition)) continue;
    // A looping or unknown state has no end, so such a transition never leaves it.
    if (transition.afterEnd && (!state || state->loop || stateTime < state->length)) continue;
    enter(transition);
    return;
  }
}

Pose AnimatorPart::pose() const {
  const AnimationState* state = find(current);
  Pose now = state ? state->at(stateTime) : Pose{};
  if (!previous) return now;
  const AnimationState* before = find(*previous);
  Pose then = before ? before->at(previousTime) : Pose{};
  // 0.1 s into a 0.4 s transition gives a quarter of the new pose.
  return mix(then, now, transitionLength > 0 ? transitionTime / transitionLength : 1);
}

Pose AnimatorPart::restPose() const {
  const AnimationState* state = find(current);
  if (!state || state->loop || state->keys.empty()) return pose();
  Pose rest = state->keys.back().pose;
  return rest.alpha > 0 ? rest : state->keys.front().pose;
}

std::optional<Pose> AnimatorPart::restingPose() const {
  const AnimationState* state = find(current);
  if (!state || state->loop || state->keys.empty()) return std::nullopt;
  // Without this, a finished fade-out whose first and last scales differ would count as moving for
  // ever, since its rest pose is the first key.
  if (!previous && stateTime >= state->length) return std::nullopt;
  Pose rest = restPose();
  if (pose().scale == rest.scale) return std::nullopt;
  return rest;
}

}  // namespace engine
