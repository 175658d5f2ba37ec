#pragma once

#include <optional>
#include <ostream>
#include <string>

// Flushes `out`; why writing to it failed, if it did: the system's reason for a write that fails
// now, or a note that one failed before.
std::optional<std::string> flushed(std::ostream& out);
