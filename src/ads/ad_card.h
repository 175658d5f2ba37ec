#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// The controls of the offline network's full-screen advertisement card: close it, or tap
// through to the advertiser.
class AdCard : public platform::Component {
 public:
  void Close();
  void Click();

  static void describe(platform::ComponentBuilder<AdCard>& type);
};
