#pragma once

#include <string>

#include "engine/resources.h"
#include "engine/world.h"

// A short headless walk through the syringe lesson, for a machine with no display: prints each
// page as it is typed, works the slider and the buttons as a learner would, and saves a
// screenshot of every page and of the free experiment mode into `folder`. On a terminal it
// types at the lesson's own pace. Returns the exit status.
int runTour(engine::World& world, engine::ResourceStore& resources, const std::string& folder);
