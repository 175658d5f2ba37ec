#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the app's kept state lies from one run to the next, as one text: a file on the desktop,
// the page's own storage in the browser.
class KeptStore {
 public:
  virtual ~KeptStore() = default;

  // No kept text is larger: 100 trials of each lesson take some 40 kB.
  static constexpr std::size_t mostBytes = std::size_t{1} << 20;

  struct Read {
    std::optional<std::string> text;  // none, and no problem: nothing is kept yet
    std::string problem;              // why it cannot be read: "permission denied"
  };
  virtual Read read() = 0;
  // Puts `text` in place of the kept one, whole or not at all. Why not, in words that follow
  // "could not be kept in WHERE: " ("there is no space left on its disk"), or nothing.
  virtual std::optional<std::string> write(std::string_view text) = 0;

  struct Moved {
    std::string name;     // the short name it goes by now: "notebook.json.damaged-20270103-041500"
    std::string path;     // the whole of it, for a developer's message
    std::string problem;  // why it could not be moved, if it could not
  };
  // Moves the kept text out of the way under a name of its own that says why (`kind`: "damaged",
  // "newer") and when, never over an earlier one, so that the next write starts afresh and
  // nothing of it is lost.
  virtual Moved setAside(std::string_view kind) = 0;
  // Where the text is kept, for a sentence: its folder, "the page's storage".
  virtual std::string where() const = 0;
};

// The names that a text kept as `name` may take when it is set aside, in order until one is free:
// "notebook.json.damaged-20270103-041500" (the local time), then "…-2" and so on, a hundred.
std::vector<std::string> asideNames(std::string_view name, std::string_view kind);
