/*
 * Turns the errno of a failed write into a learner's words, grouping codes alike; others get the C
 * library's own text.
 */
#include "app/file_problem.h"

#include <cerrno>
#include <cstring>

std::string fileProblem(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "there is no space left on its disk";
    case EROFS: return "its disk is read-only";
    case EACCES:
    case EPERM: return "the folder may not be written to";
    case ENOENT:
    case ENOTDIR: return "the folder does not exist";
    default: return std::strerror(error);
  }
}
