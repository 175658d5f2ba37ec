#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lessons/lab_notebook.h"
#include "lessons/lesson_table.h"
#include "lessons/trials.h"

// The format of the kept state, which the text gives as its "version". A later app may keep more
// beside the notebook (its settings) under keys of their own; this one keeps them as they are.
inline constexpr int keptVersion = 1;

// A trial under its lesson's own field names, temperatures in kelvin, each number written so
// that reading it back gives the same float: {"p1":3,"v1":3,"p2":2.25,"v2":4}.
nlohmann::ordered_json trialJson(const Law& law, const Trial& trial);

// What a lesson's notebook held when it was kept.
struct KeptLesson {
  const Lesson* lesson = nullptr;
  std::vector<Trial> trials;  // at most LabNotebook::capacity, oldest first
  std::size_t dropped = 0;    // trials that had gone to make room before the first of them
};

struct KeptState {
  nlohmann::ordered_json document;  // the whole text as read, the notebook in it too
  std::vector<KeptLesson> lessons;
  bool classroom = false;  // the Classroom switch as it was left
};

// Why a kept text is none this app can read, as a clause ("it is not JSON"), and whether it is of
// a newer format than this app's.
struct KeptDamage {
  std::string what;
  bool newer = false;
};

// {"version":1,"notebook":{"Syringe Selected":{"dropped":0,"trials":[{"p1":…},…]},…}}, read
// strictly: every lesson one of the app's, at most LabNotebook::capacity trials each, every
// trial the lesson's four finite numbers and nothing else. Beside it, "settings" (if there) is
// an object whose "classroom" (if there) is true or false: {"settings":{"classroom":true}}.
std::variant<KeptState, KeptDamage> readKeptState(std::string_view text);

// `document` (what was read, or an empty object) with this format's version and the notebook in
// it; a lesson without trials and without dropped ones is left out.
std::string keptText(nlohmann::ordered_json document, const LabNotebook& notebook);
