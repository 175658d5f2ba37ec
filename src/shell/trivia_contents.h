#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/registry.h"

// Shows one gas-law tip, drawn at random at each scene start, in the text "Random Tips".
class TriviaContents : public platform::Component {
 public:
  TriviaContents();

  void sceneStart() override;

  static void describe(platform::ComponentBuilder<TriviaContents>& type);

  int random = 0;  // the tip drawn, 1 to 11
  std::array<std::optional<std::string>, 11> Contents;

 private:
  void fill();

  platform::Text* randomTips = nullptr;
};
