#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/parts.h"

namespace engine {

// How an animation state changes the look of its object, on top of the object's own transform.
struct Pose {
  platform::Vector2 offset;
  float scale = 1;
  float rotation = 0;  // degrees, counter-clockwise
  float alpha = 1;
};

struct PoseKey {
  float time = 0;
  Pose pose;
};

struct AnimationState {
  std::string name;
  float length = 0;  // seconds; 0 holds the first key
  bool loop = false;
  std::vector<PoseKey> keys;
  Pose at(float time) const;
};

struct Condition {
  std::string parameter;
  bool isBool = true;
  bool boolValue = true;
  int intValue = 0;
};

struct Transition {
  std::string from;  // a state name, or "*" for any state but the target
  std::string to;
  float duration = 0;
  bool afterEnd = false;  // taken when a non-looping `from` state has played to its end
  std::vector<Condition> when;
};

// A state machine of named states, driven by bool and int parameters.
class AnimatorPart : public PartOf<platform::Animator> {
 public:
  using PartOf::PartOf;

  void play(std::string_view state) override;
  const std::string& state() const override { return current; }
  bool getBool(std::string_view name) const override;
  void setBool(std::string_view name, bool value) override;
  int getInteger(std::string_view name) const override;
  void setInteger(std::string_view name, int value) override;
  bool isInTransition(int layer) const override;

  void advance(float seconds);
  Pose pose() const;
  // The pose it holds once its state has played: the state's last key, or its first where the
  // state fades out to nothing (a panel closing); a looping state's pose now.
  Pose restPose() const;
  // While the scale eases once to the rest pose (a panel opening), that pose; nothing while the
  // scale holds still or moves for ever, in a looping state.
  std::optional<Pose> restingPose() const;
  const AnimationState* find(std::string_view name) const;

  std::vector<AnimationState> states;
  std::vector<Transition> transitions;
  std::map<std::string, bool, std::less<>> bools;
  std::map<std::string, int, std::less<>> ints;

  std::string current;
  float stateTime = 0;
  // A running transition: from `previous` (at `previousTime`) into `current`.
  std::optional<std::string> previous;
  float previousTime = 0;
  float transitionTime = 0;
  float transitionLength = 0;

 private:
  bool conditionsHold(const Transition& transition) const;
  void enter(const Transition& transition);
};

}  // namespace engine
