#pragma once

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

// From a point of a graph's `state` to the nearest place on a line through points, in pixels.
inline double distance(const nlohmann::json& point, const nlohmann::json& line) {
  double best = INFINITY;
  double px = point[0], py = point[1];
  for (std::size_t i = 1; i < line.size(); ++i) {
    double ax = line[i - 1][0], ay = line[i - 1][1], bx = line[i][0], by = line[i][1];
    double dx = bx - ax, dy = by - ay;
    double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(px - ax - t * dx, py - ay - t * dy));
  }
  return best;
}
