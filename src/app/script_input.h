#pragma once

#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <variant>

// Reads a file descriptor as a stream. A failed read throws std::system_error out of the buffer;
// a read that a signal interrupts ends the input when the run was asked to stop.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer(int descriptor, bool owned);
  ~DescriptorBuffer() override;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

 protected:
  int_type underflow() override;

 private:
  int descriptor_;
  bool owned_;
  char buffer_[65536];
};

// The driver's script: standard input for "-", otherwise the file named.
struct ScriptInput {
  std::unique_ptr<DescriptorBuffer> buffer;
  std::unique_ptr<std::istream> stream;
};

// Opens the script, or says why it is not one: a script is a regular file or, on standard input,
// a pipe or a terminal too. A named FIFO is refused, since it waits for a writer that may never
// come, and so is anything that never ends (a device).
std::variant<ScriptInput, std::string> openScript(const std::string& name);
