/*
 * Lists candidate names for a text set aside, all from a single clock reading: the plain stamp
 * first, then copies numbered -2 to -100.
 */
#include "app/kept_store.h"

#include <ctime>

std::vector<std::string> asideNames(std::string_view name, std::string_view kind) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = std::string(name) + "." + std::string(kind) + "-" + stamp;
  std::vector<std::string> names{base};
  for (int copy = 2; copy <= 100; ++copy) names.push_back(base + "-" + std::to_string(copy));
  return names;
}
