/*
 * Plain float coordinates that start at zero and compare exactly, member by member, without a
 * tolerance.
 */
#pragma once

namespace platform {

struct Vector2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace platform
