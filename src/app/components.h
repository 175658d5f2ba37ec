#pragma once

#include "platform/registry.h"

// Every component type of the app, registered by name.
void registerComponents(platform::Registry& registry);
