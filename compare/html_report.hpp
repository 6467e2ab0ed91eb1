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

// The class page of --class: the page's marker stands alone in a <script
// type="application/json" id="embedded"> element, which is closed after
// the class's head and followed by more such elements, one for each
// student's entries and one for its row of the gradebook, so that the page
// reads the gradebook at once and a student's suite only when it is
// opened, and the tool writes them student by student. In order:
//   Html_Class_Head: {"class":..,"title":..,"judged":..} of the JSON
//     gradebook's head (line end dropped), and the element closed;
//   for each student, Html_Student_Open, then Html_Named_Entry for each
//   dialogue judged, then Html_Student_Close with the student's JSON row;
//   Html_Class_Summary with the JSON class summary, whose element the
//   page's own end closes.
// Everything in them is made safe to stand in a <script> element.
std::string Html_Class_Head(std::string_view json_head, std::string_view title, std::time_t judged);
std::string Html_Student_Open();
// An entry of Html_Entry with the dialogue's name within the student's
// folder before its record ("name", as shown).
std::string Html_Named_Entry(std::string_view entry, std::string_view name);
std::string Html_Student_Close(std::string_view json_row);
std::string Html_Class_Summary(std::string_view json_summary);

}  // namespace compare
