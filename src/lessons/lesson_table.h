#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/registry.h"

// How a law's constant comes from one state of the gas: P·V, or V / T and P / T.
enum class LawConstant { Product, Quotient };

// A gas law, with the container in the "Select Scientist" scene that holds its lessons' buttons,
// and the two quantities it relates: `first` is plotted up, `second` along.
struct Law {
  std::string_view name;
  std::string_view container;
  std::string_view first;
  std::string_view second;
  LawConstant constant;
};

inline constexpr Law boyle{"Boyle", "Canvas/Boyles Experiments", "P", "V", LawConstant::Product};
inline constexpr Law charles{"Charles", "Canvas/Charles Experiments", "V", "T",
                             LawConstant::Quotient};
inline constexpr Law gayLussac{"Gay-Lussac", "Canvas/Gay-Lussacs Experiments", "P", "T",
                               LawConstant::Quotient};

enum class MusicTrack { First, Second };

// The values of a quantity from the least to the most that a lesson's apparatus reaches, as the
// board writes them (temperatures in kelvin).
struct Span {
  double least = 0;
  double most = 0;
};

// What the app knows of one lesson, in one place.
struct Lesson {
  std::string_view scene;      // its scene file, where its navigation leads
  std::string_view component;  // the type its scene's Lesson object carries
  // The SceneManagement operation that makes its scene the pending one.
  std::string_view navigation;
  MusicTrack music;
  const Law& law;
  // Registers the component type under `name`.
  void (*describe)(platform::Registry& registry, std::string name);
  // The units of the law's two quantities as the board writes them.
  std::string_view firstUnit;
  std::string_view secondUnit;
  // What the learner calls the experiment: the title of its saved notebook.
  std::string_view title;
  // What the apparatus reaches of the first and of the second quantity: the notebook's graph
  // shows all of it, so that its axes stay the same whatever trials it holds.
  Span firstSpan;
  Span secondSpan;
};

// Every lesson, in the order of their navigation operations.
std::span<const Lesson> lessons();

// The lesson of the scene, or null for a scene that is no lesson.
const Lesson* lessonOfScene(std::string_view scene);

// Throws std::logic_error naming the first lesson whose scene `sceneExists` denies, as its
// navigation would lead nowhere.
void checkLessonScenes(const std::function<bool(std::string_view)>& sceneExists);
