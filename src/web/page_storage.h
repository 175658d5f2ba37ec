#pragma once

#include <string>

#include "app/kept_store.h"

namespace web {

// The browser's kept state: one text in the page's own storage (localStorage), which the browser
// writes whole or not at all. What is set aside goes under a key of its own beside it.
class PageStorage final : public KeptStore {
 public:
  Read read() override;
  std::optional<std::string> write(std::string_view text) override;
  Moved setAside(std::string_view kind) override;
  std::string where() const override { return "the page's storage"; }

  // The key the state is kept under.
  static constexpr const char* key = "gaslaws-notebook";
};

}  // namespace web
