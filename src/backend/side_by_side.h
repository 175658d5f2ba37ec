#pragma once

#include <functional>
#include <vector>

namespace backend {

// Runs the jobs on `threads` threads of its own at once, each taking the next in order as it is
// free; returns once every job is done. The jobs may call SDL: the error messages it keeps for
// each thread go with the threads, whoever calls.
void runSideBySide(const std::vector<std::function<void()>>& jobs, unsigned threads);

}  // namespace backend
