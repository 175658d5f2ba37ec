#pragma once

// The coroutine names the code uses, from <coroutine> where the standard library has it and from
// <experimental/coroutine> where it has only that (the libc++ of Debian's emscripten).
#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::coroutine {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::coroutine
#else
#include <experimental/coroutine>
// Clang warns at every coroutine that the experimental names are going away; they are the only
// ones this library has, so the warning says nothing that can be acted on.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace platform::coroutine {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::coroutine
#endif
