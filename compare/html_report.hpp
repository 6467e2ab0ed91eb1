// --format html: the web page with the results and the dialogues written
// into it, one file that a teacher can send. The page's own script shows
// them; this tool writes the page it finds, made by "make web": beside the
// tool as installed (../share/quorvel/quorvel-bench.html), in the build
// tree (../web/quorvel-bench.html), or only where QUORVEL_PAGE says when it
// is set.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "engine/analysis/suite_analysis.hpp"
#include "engine/judge/run_in_memory.hpp"

namespace compare {

// A dialogue up to this size is written into the page; a longer one only
// by its results.
inline constexpr std::size_t Html_Dialogue_Limit = 1 << 20;

class Html_Page {
 public:
  // False, and what went wrong in error, when no page is found. program:
  // how the tool was started (argv[0]), where /proc does not say.
  bool Load(std::string_view program, std::string& error);
  // The page up to the results, and after them.
  std::string_view Before() const { return std::string_view(Page_).substr(0, At_); }
  std::string_view After() const;

 private:
  std::string Page_;
  std::size_t At_ = 0;
};

// The results as the page reads them: {"head":..,"title":..,"judged":..,
// "entries":[null,{..}..],"summary":..}, each part from a JSON record of the
// report (its line end dropped), made safe to stand in a <script> element.
// The head: the page's title and the time judged (written in UTC). An entry:
// the classes of the dialogue's sixteen results (Pack_Groups, 16 hex
// digits), whether the reference reached its table, the record, and the
// dialogue's bytes in base64 when they are few enough (else null).
std::string Html_Head(std::string_view json_head, std::string_view title, std::time_t judged);
std::string Html_Entry(std::string_view json_record, const engine::Dialogue_Input& input, engine::Packed_Groups groups,
                       bool reference_table);
std::string Html_Summary(std::string_view json_summary);

}  // namespace compare
