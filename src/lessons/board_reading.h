#pragma once

#include <string>

#include "lessons/lesson_table.h"
#include "lessons/trials.h"

// The worked solution that a lesson's board shows once complete, as one reads it out, in the
// board's symbols and numbers (spokenWords makes them words): the values given, the law with
// them put in, the law solved for the value sought, and that value. `sought` indexes the trial's
// values: 2 for the law's first quantity in the final state (P₂, or V₂), 3 for its second, which
// only Boyle's law is solved for.
std::string boardReading(const Lesson& lesson, const Trial& trial, int sought);
