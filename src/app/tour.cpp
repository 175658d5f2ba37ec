#include "app/tour.h"

#include <iostream>

int runTour(engine::World&, engine::ResourceStore&, const std::string&) {
  std::cerr << "gaslaws: the tour is not built yet\n";
  return 1;
}
