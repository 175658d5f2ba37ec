#pragma once

// A page of a lesson's script whose text is known before the lesson starts, filled at scene
// start; the other pages are composed as the lesson goes.
struct ScriptEntry {
  int page;
  const char* text;
};
