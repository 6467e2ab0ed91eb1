// Suites' grades as JUnit XML, which CI servers and course platforms read:
// one <testsuite> per suite (per student in a class), one <testcase> per
// variant, with a <failure> when no dialogue tells it apart, whose message
// names the closest dialogue, if any. The suite's summary, its trouble and
// its warnings stand in <system-out> and <system-err>.
#pragma once

#include <string>
#include <string_view>

#include "engine/analysis/gradebook.hpp"

namespace engine {

// The document's start, <testsuites name="...">, and its end.
void Junit_Head(std::string_view name, std::string& out);
void Junit_Suite(const Student_Grade& g, std::string& out);
void Junit_Tail(std::string& out);

// Shown text (shown_text.hpp) as XML character data or an attribute's
// value: & < > " ' as entities, a line end as &#10;, and U+FFFE and U+FFFF,
// which XML does not allow, as their bytes escaped as Shown escapes.
std::string Xml_Text(std::string_view text);

}  // namespace engine
