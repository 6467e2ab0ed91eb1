// quorvel-compare --class: grades each student's suite (class_walk.hpp)
// with the engine's suite analysis, one student after another, and writes
// the gradebook (engine/report/gradebook_report.hpp), or a results.json per
// student (gradescope, on standard output as JSON Lines or into a folder
// each), or JUnit XML with a <testsuite> per student.
//
// The dialogues go to the workers as the folders are walked; a student's
// results are summed up, written and let go as soon as its last dialogue is
// judged. What the class keeps of a student is its row of the class
// summary and, for the shared dialogues, twelve bytes per dialogue.
#pragma once

#include <string_view>

#include "compare/options.hpp"

namespace compare {

// The exit status: 0 when every student's suite was judged without
// trouble, 2 on trouble. program: how the tool was started (argv[0]), where
// the page of --format html is looked for.
int Run_Class(const Options& o, std::string_view program);

}  // namespace compare
