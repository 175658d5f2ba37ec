#pragma once

#include <string>

#include "engine/resources.h"
#include "engine/world.h"

// A short headless walk through the syringe lesson: prints each page as it is typed and saves
// screenshots into `folder`. Returns the exit status.
int runTour(engine::World& world, engine::ResourceStore& resources, const std::string& folder);
