// A suite's grade as the results.json that Gradescope's autograder reads:
// the score is the number of variants told apart, of 15; one test per
// variant, worth 1, passed when some dialogue tells it apart, with a
// sentence that says which one does, or that none does and which comes
// closest; and the suite's summary as the top-level output.
#pragma once

#include <string>
#include <string_view>

#include "engine/analysis/gradebook.hpp"

namespace engine {

// One results.json document on one line. student: the student's name for
// extra_data (in a class), or none.
void Gradescope_Results(const Student_Grade& g, bool student, std::string& out);

}  // namespace engine
