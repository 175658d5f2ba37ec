#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "harness.h"

// A walk through a lesson kept as data in tests/walks/, so that the desktop tests and the
// browser's walk the same steps against the same expectations. Each step is one of
//   {"do": "driver lines"}                     run them (optionally "ignored": "reason": exactly
//                                              one ignored event, for that reason)
//   {"text": "NAME", "is": "exact text"}       the driver's `text` of that object
//   {"visible": "NAME", "is": true|false}      whether the object is active in the hierarchy
inline nlohmann::json readWalk(const std::string& name) {
  std::ifstream in(std::string(GASLAWS_SOURCE_DIR) + "/tests/walks/" + name + ".json");
  return nlohmann::json::parse(in);
}

inline void walk(AppHarness& app, const nlohmann::json& steps) {
  int number = 0;
  for (const auto& step : steps) {
    ++number;
    SCOPED_TRACE("step " + std::to_string(number) + ": " + step.dump());
    if (step.contains("do")) {
      auto lines = app.run(step["do"].get<std::string>());
      auto ignored = events(lines, "ignored");
      if (step.contains("ignored")) {
        ASSERT_EQ(ignored.size(), 1u);
        EXPECT_EQ(ignored[0]["reason"], step["ignored"]);
      } else {
        ASSERT_TRUE(ignored.empty()) << ignored.front().dump();
      }
    } else if (step.contains("text")) {
      std::string name = step["text"];
      auto lines = app.run("text " + nlohmann::json(name).dump());
      ASSERT_TRUE(lines.front().contains("text")) << lines.front().dump();
      EXPECT_EQ(lines.front()["text"]["value"], step["is"]);
    } else {
      EXPECT_EQ(app.visible(step["visible"]), step["is"].get<bool>());
    }
  }
}
