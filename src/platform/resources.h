#pragma once

#include <string>

namespace platform {

// A sound clip of the resource store. Clips live as long as the store; callers hold pointers.
struct Clip {
  std::string path;   // resource path, such as "Sounds/SFXPanelOpen"
  float seconds = 0;  // length of the clip
};

// A picture of the resource store, by resource path.
struct Sprite {
  std::string path;
  float width = 0;  // natural size in logical pixels
  float height = 0;
  // Radius of the corners of its outline in the same pixels, half its width when it is round;
  // 0 when the outline is not known.
  float corner = 0;
};

}  // namespace platform
