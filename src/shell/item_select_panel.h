#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// On the scientist selection, shows the experiment buttons of one gas law at a time.
class ItemSelectPanel : public platform::Component {
 public:
  void HideAllButtons();
  void Boyles_Click();
  void Charles_Click();
  void Gaylussacs_Click();

  static void describe(platform::ComponentBuilder<ItemSelectPanel>& type);

  platform::SceneObject* containerBoyles = nullptr;
  platform::SceneObject* containerCharles = nullptr;
  platform::SceneObject* containerGayLussacs = nullptr;
};
