#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// Keeps its object alive across scene loads. A scene that brings a second copy of the objects
// tagged "Settings" destroys that copy at its scene start: more than two active tagged objects
// mean that the first two live on already.
class DontDestroy : public platform::Component {
 public:
  void sceneStart() override;

  static void describe(platform::ComponentBuilder<DontDestroy>& type);
};
