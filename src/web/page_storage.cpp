/*
 * Reads, writes and sets aside one kept text through C functions that answer with status codes.
 * Text and refusal reasons come back in a second step, so each take directly follows the call it
 * belongs to.
 */
#include "web/page_storage.h"

#include <vector>

extern "C" {
int gaslaws_storage_read(const char* key);
void gaslaws_storage_take(char* into, int size);
int gaslaws_storage_write(const char* key, const char* text, const char* from);
int gaslaws_storage_has(const char* key);
}

namespace web {

namespace {

// What the last call held: the text read, or why the storage refused.
std::string taken(int bytes) {
  std::vector<char> held(static_cast<std::size_t>(bytes) + 1);
  gaslaws_storage_take(held.data(), static_cast<int>(held.size()));
  return std::string(held.data(), static_cast<std::size_t>(bytes));
}

// Asks for 255 bytes and cuts at the first NUL, since a reason's length is not known beforehand.
std::string takenReason() {
  std::string held = taken(255);
  return held.substr(0, held.find('\0'));
}

}  // namespace

KeptStore::Read PageStorage::read() {
  int bytes = gaslaws_storage_read(key);
  if (bytes == -1) return {};
  if (bytes == -2) return {std::nullopt, takenReason()};
  // Checked before a buffer of that size is made.
  if (static_cast<std::size_t>(bytes) > mostBytes) {
    taken(0);
    return {std::nullopt, "it is larger than a kept notebook can be"};
  }
  return {taken(bytes), ""};
}

std::optional<std::string> PageStorage::write(std::string_view text) {
  // A string_view need not end in a NUL, which the C call relies on.
  std::string copy(text);
  if (gaslaws_storage_write(key, copy.c_str(), nullptr)) return std::nullopt;
  return takenReason();
}

KeptStore::Moved PageStorage::setAside(std::string_view kind) {
  for (const std::string& name : asideNames(key, kind)) {
    // Taken names are passed over, so an earlier text set aside is not overwritten.
    if (gaslaws_storage_has(name.c_str())) continue;
    if (!gaslaws_storage_write(name.c_str(), nullptr, key)) return {"", "", takenReason()};
    return {name, name, ""};
  }
  return {"", "", "a hundred earlier ones have its name"};
}

}  // namespace web
