#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/options.h"

// The page in the browser takes the command line's options from its address's query
// (`?scene=…&fps=…&driver`; a switch such as `?classroom` without a value), and `keep` of its own.
// A learner meets a wrong value there, not a developer: it gets one sentence and the app starts as
// if the value were absent. A driven page
// (`?driver`) is a test's, and refuses a wrong value as the command line does.
struct PageStart {
  Options options;
  bool driven = false;
  // Whether the page keeps its notebook in its own storage from one visit to the next: a
  // learner's page does, a driven one only with `?keep` (a test's own storage).
  bool keep = true;
  std::vector<std::string> notices;    // one sentence for each value left out
  std::optional<std::string> refusal;  // a driven page's usage error
};

// `query`: the address's parameters in the page's order, each by its option's name without the
// dashes ("fps", "driver"), with its value ("" where the address gives none).
PageStart pageOptions(const std::vector<std::pair<std::string, std::string>>& query);

// The sentence for a value of the address that is left out: the parameter, its value (escaped
// and cut as the command line's messages are) and what the app does instead.
std::string addressNotice(std::string_view name, std::string_view value);
