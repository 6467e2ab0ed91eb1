// quorvel-compare --find DIR [PATH...]: judges the dialogues given, searches
// (dialogue_search.hpp) for dialogues that tell apart the variants they do
// not, writes each one found into DIR under a name of its own (found-01,
// found-02, ...; never over a file that is there), then reports on the
// dialogues written as on any others and says what was not found.
//
// A file is written under a temporary name in DIR, with the signals that stop
// the tool held, and renamed when it is whole: DIR never holds half a file.
#pragma once

#include <functional>

#include "compare/dialogue_list.hpp"
#include "compare/options.hpp"
#include "engine/report/report.hpp"

namespace compare {

// report: judges a list and writes its report, counting in the summary;
// false when standard output could not be written.
using Report_Command = std::function<bool(Dialogue_List&, engine::Summary&)>;

// The exit status: 0 when the dialogues given and written tell apart every
// variant, 1 when not, 2 on trouble.
int Run_Find(Options& o, const Report_Command& report);

}  // namespace compare
