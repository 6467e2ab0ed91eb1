// quorvel-compare: runs test dialogues through all sixteen programs in one
// process and shows which variants each dialogue tells apart from the
// reference. See doc/quorvel-compare.1.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <unordered_set>

#include "compare/class_command.hpp"
#include "compare/class_walk.hpp"
#include "compare/dialogue_list.hpp"
#include "compare/find_command.hpp"
#include "compare/html_report.hpp"
#include "compare/options.hpp"
#include "compare/record_writer.hpp"
#include "compare/session.hpp"
#include "compare/standard_streams.hpp"
#include "compare/stop_signals.hpp"
#include "compare/stream_command.hpp"
#include "compare/workers.hpp"
#include "engine/analysis/gradebook.hpp"
#include "engine/analysis/suite_analysis.hpp"
#include "engine/report/gradescope_report.hpp"
#include "engine/report/junit_report.hpp"
#include "engine/report/mutation_report.hpp"
#include "engine/report/shown_text.hpp"

#ifndef QUORVEL_VERSION
// When the build defines no version, both --version and the mutation report's tail say "0".
#define QUORVEL_VERSION "0"
#endif

namespace {

using compare::Say;

// The keys of the mutation report's test files, made unique: a name given
// again gets " (2)", " (3)"... The names are kept as digests.
class Test_Keys {
 public:
  // A repeated name gets the first free number from 2 up: "t" given three times yields "t", "t
  // (2)", "t (3)". A name given earlier as "t (2)" pushes a later second "t" on to "t (3)".
  std::string Unique(const std::string& name) {
    std::string key = name;
    for (int n = 2; !Seen_.insert(std::hash<std::string>{}(key)).second; ++n)
      key = name + " (" + std::to_string(n) + ")";
    return key;
  }

 private:
  // Hashes of every key handed out so far, not the keys themselves.
  std::unordered_set<std::size_t> Seen_;
};

// Judges the list and writes its report; the summary counts what was
// judged. 0, or the status of a trouble that stopped it. program: the
// tool's own path (argv[0]), where the page of --format html is looked for.
int Report(const compare::Options& options, compare::Dialogue_List& list, engine::Summary& summary,
           const char* program) {
  using namespace compare;
  // A copy, because the name width, Explain and the form are adjusted here without touching the
  // caller's options.
  Options o = options;
  list.Read_Streams();
  // The terminal width of the widest name, held between 8 and 48 columns: a 3-column name gives 8,
  // a 60-column one gives 48.
  o.Report.Name_Width = std::clamp<std::size_t>(
      list.Widest_Name([](std::string_view name) { return engine::Display_Width(engine::Shown_For_Terminal(name)); }),
      8, 48);

  Html_Page page;
  if (o.Html) {
    std::string error;
    // The html page is loaded before anything is written, so a missing page ends the run with
    // status 2 and an empty output.
    if (!page.Load(program, error)) {
      Say(Trouble_Line(error));
      return 2;
    }
  }
  std::string record;
  engine::Report_Head(o.Report, record);
  if (o.Html) {
    // The report head becomes the page's opening part followed by its html head, titled by --title
    // or by the operands.
    record = std::string(page.Before()) +
             Html_Head(record, o.Title_Given ? o.Title : Default_Title(options), std::time(nullptr));
  }
  if (!Write_Record(record)) return Say_Cannot_Write();
  if (o.Show) o.Report.Explain = true;  // each dialogue's record under its outputs
  // The second argument tells the session whether --diff was given.
  Session session(o.Report, o.Diff_Program >= 0);
  if (o.Html) session.Write_Html_Entries();
  engine::Suite_Analysis analysis;
  Test_Keys keys;
  // Gradescope and JUnit write nothing per dialogue: all their output is built from the analysis
  // and the notes at the end.
  const bool graded = o.Report.Form == engine::Format::Gradescope || o.Report.Form == engine::Format::Junit;
  engine::Student_Notes notes;  // for the autograders' formats
  notes.Name = o.Suite_Name;
  // Called once for each message, in order; returns false when writing the message's output fails.
  Deliver deliver = [&](const Message& m) {
    if (m.Trouble) {
      Say(m.Err);
      ++summary.Troubles;
      // The line names the path as shown; the notes keep the bytes.
      std::string_view line = m.Err;
      // The prefix of a trouble line is taken as the length of a trouble line with an empty
      // message, less one byte; the trailing newlines are trimmed next, leaving the escaped path,
      // which is unescaped for the notes.
      line.remove_prefix(std::min(line.size(), Trouble_Line("").size() - 1));
      while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
      notes.Troubles.Add(engine::Unescape(line));
    }
    // Messages that carry no dialogue, such as troubles alone, only pass their output through.
    if (!m.Dialogue) return m.Out.empty() || Write_Record(m.Out);
    ++summary.Dialogues;
    summary.Told_Apart |= m.Told_Apart;
    summary.Reference_Failed_Early += m.Reference_Failed_Early ? 1 : 0;
    if (m.Reference_Failed_Early) notes.Reference_Stopped.Add(m.Name);
    analysis.Add(m.Groups, m.Name);
    if (graded) return true;
    if (o.Report.Form != engine::Format::Mutation_Testing) return m.Out.empty() || Write_Record(m.Out);
    std::string test;
    // The dialogue count was raised above, so the first dialogue's test is numbered 1.
    engine::Mutation_Test(summary.Dialogues, keys.Unique(engine::Shown(m.Name)), m.Out, test);
    return Write_Record(test);
  };
  Warn warn = [](const std::string& line) { Say(Trouble_Line(line)); };
  const int jobs = Worker_Count(o.Jobs);
  // --show and --diff judge the list one item at a time here, never in workers, whatever --jobs
  // says.
  if (o.Show || o.Diff_Program >= 0) {
    list.For_Each([&](const Dialogue_Item& item) {
      Message m;
      if (o.Show) {
        session.Show(item, o.Show_Programs, m);
      } else {
        session.Diff(item, o.Diff_Program, m);
      }
      return deliver(m);
    });
  } else if (jobs <= 1) {
    Judge_Here(list, session, deliver);
  } else {
    Judge_In_Workers(list, session, jobs, deliver, warn);
  }
  // A write error left by the per-dialogue output stops the run before the tail is written.
  if (Write_Error() != 0) return Say_Cannot_Write();
  // Each folder reported by the list as changed counts as one trouble.
  for (const std::string& line : list.Changed_Folders()) {
    Say(Trouble_Line(engine::Shown_For_Terminal(line)));
    ++summary.Troubles;
  }
  record.clear();
  bool written = true;
  if (o.Report.Form == engine::Format::Mutation_Testing) {
    engine::Mutation_Tail(o.Report, analysis, QUORVEL_VERSION, record, [&](std::string& piece) {
      // Every piece is still written after a failure, but once any write fails the result stays
      // false.
      written = Write_Record(piece) && written;
      piece.clear();
    });
  } else if (graded) {
    // The notes are moved into the grade; nothing after this uses them.
    const engine::Student_Grade grade = engine::Grade_Of(analysis, std::move(notes));
    if (o.Report.Form == engine::Format::Gradescope) {
      engine::Gradescope_Results(grade, false, record);
    } else {
      engine::Junit_Head("quorvel-compare", record);
      engine::Junit_Suite(grade, record);
      engine::Junit_Tail(record);
    }
    written = Write_Record(record);
  } else {
    // The analysis goes into the summary for JSON, for --analyse, and for text only when two or
    // more dialogues were judged.
    const bool analysed = o.Report.Form == engine::Format::Json || o.Report.Analyse ||
                          (o.Report.Form == engine::Format::Text && summary.Dialogues >= 2);
    engine::Report_Summary(o.Report, summary, record, analysed ? &analysis : nullptr);
    // The html page closes with its summary and the page's closing part.
    if (o.Html) record = Html_Summary(record) + std::string(page.After());
    written = Write_Record(record);
  }
  if (!written || !Flush_Records()) return Say_Cannot_Write();
  return 0;
}

int Run(int argc, char** argv) {
  using namespace compare;
  Options o = Parse_Options(argc, argv);
  if (!o.Usage_Error.empty()) {
    Say(Trouble_Line(engine::Shown_For_Terminal(o.Usage_Error)));
    return 2;
  }
  // Help and version are answered before any other check runs.
  if (o.Help || o.Version) {
    bool ok =
        Write_Record(o.Help ? std::string(Usage_Text) : std::string("quorvel-compare ") + QUORVEL_VERSION + "\n") &&
        Flush_Records();
    return ok ? 0 : Say_Cannot_Write();
  }
  // --class and --stream are dispatched before the check that a path holds only folders, since a
  // class is exactly such a folder.
  if (o.Class) return Run_Class(o, argv[0]);
  if (o.Stream) return Run_Stream(o);
  // A class given where a suite was expected is said before any work.
  for (const Operand& op : o.Operands) {
    // Inline dialogues and standard input are skipped, because only a path on disk can hold
    // subfolders.
    if (!op.Inline && op.Text != "-" && Holds_Only_Folders(op.Text)) {
      Say(Trouble_Line(engine::Shown(op.Text) +
                       ": holds subfolders and no files: use --class to grade each subfolder as a student's suite"));
      return 2;
    }
  }
  // A suite is named after its operand only when exactly one path is given.
  if (o.Operands.size() == 1 && !o.Operands[0].Inline) o.Suite_Name = o.Operands[0].Text;
  if (o.Find) {
    // The search judges through Report, reading its status 0 as success.
    return Run_Find(o,
                    [&](Dialogue_List& list, engine::Summary& found) { return Report(o, list, found, argv[0]) == 0; });
  }
  // Checked after --find, so a search may start from no dialogues at all.
  if (o.Operands.empty()) {
    Say(Trouble_Line("no dialogue given (try --help)"));
    return 2;
  }
  Dialogue_List list;
  Add_Operands(o, list);
  engine::Summary summary;
  if (int status = Report(o, list, summary, argv[0]); status != 0) return status;
  // 0, 1 or 2 as the summary decides.
  return summary.Exit_Status();
}

}  // namespace

int main(int argc, char** argv) {
  // Standard streams are opened and stop handlers installed before any option is read.
  compare::Open_Standard_Streams();
  compare::Install_Stop_Handlers();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Whatever records were already produced are flushed before the message, so the partial report
    // stays intact.
    compare::Flush_Records();
    Say("quorvel-compare: out of memory\n");
  } catch (const std::exception& e) {
    compare::Flush_Records();
    Say(compare::Trouble_Line(e.what()));
  }
  // Every caught exception ends with status 2.
  return 2;
}
