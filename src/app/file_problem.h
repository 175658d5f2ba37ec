#pragma once

#include <string>

// Why a file could not be written into its folder, in words for a learner's sentence, by the
// errno of the step that failed: "there is no space left on its disk".
std::string fileProblem(int error);
