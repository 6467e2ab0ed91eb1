/*
 * Each dialogue list entry is turned into a Message. Open hands the judge the dialogue either as
 * bytes in memory or as an open descriptor. Judge_Dialogue runs the judge between an optional
 * before step and an optional after step, checks that a file re-read from disk has not changed,
 * and fills in the record and counts. Process, Show and Diff differ only in those steps: Show
 * writes the chosen programs' outputs first, and Diff builds a side-by-side view afterwards. Only
 * one file is open at a time, and it is closed on every exit, exceptions included.
 */
#include "compare/session.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "compare/html_report.hpp"
#include "compare/output_record.hpp"
#include "compare/record_writer.hpp"
#include "compare/write_all.hpp"
#include "engine/analysis/suite_analysis.hpp"
#include "engine/report/mutation_report.hpp"
#include "engine/report/shown_text.hpp"
#include "engine/report/side_by_side.hpp"

namespace compare {

namespace {

// A dialogue file up to this size is read once and judged from memory.
constexpr std::size_t Small_File = 1 << 16;
// The array is one byte larger than Small_File, so a read that fills it proves the file is larger.
// Example: a 65536-byte file is judged from memory, while a 70000-byte file fills all 65537 bytes
// and is read again by each run.
char File_Bytes[Small_File + 1];

void Fail(Message& m, std::string_view name, int error) {
  m.Trouble = true;
  m.Err = Trouble_Line(engine::Shown_For_Terminal(name) + ": " + std::strerror(error));
}

}  // namespace

std::string Trouble_Line(std::string_view text) { return "quorvel-compare: " + std::string(text) + "\n"; }

void Say(std::string_view line) { (void)Write_All(2, line); }

int Say_Cannot_Write() {
  Say(Trouble_Line(std::string("standard output: ") + std::strerror(Write_Error())));
  return 2;
}

Session::Session(const engine::Report_Options& options, bool find_differences)
    : Options_(options),
      Judge_({options.Max_Rows, options.Strict,
              find_differences || options.Explain || options.Form != engine::Format::Text}) {}

void Session::Close() {
  if (Open_Fd_ >= 0) ::close(Open_Fd_);
  Open_Fd_ = -1;
}

bool Session::Open(const Dialogue_Item& item, engine::Dialogue_Input& input, Message& m) {
  Close();
  // Watched_ is reset first, so a failed or in-memory entry never compares a previous file's
  // identity.
  Watched_ = false;
  switch (item.What) {
    case Dialogue_Item::Kind::Text: input.Bytes = item.Text; return true;
    case Dialogue_Item::Kind::Trouble:
      m.Trouble = true;
      m.Err = Trouble_Line(engine::Shown_For_Terminal(item.Message));
      return false;
    case Dialogue_Item::Kind::Open:
      input.Fd = item.Fd;
      input.Start = item.Start;
      // A descriptor handed in is watched only when the item asks for it and its identity can be
      // taken; otherwise changes to it go unchecked.
      Watched_ = item.Watched && Identify(item.Fd, Before_);
      Watched_Fd_ = item.Fd;
      return true;
    case Dialogue_Item::Kind::File: break;
  }
  // O_NONBLOCK keeps the open of a named pipe or device from blocking; the fstat below then
  // rejects anything that is not a regular file.
  Open_Fd_ = ::open(item.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Open_Fd_ < 0) {
    Fail(m, item.Name, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(Open_Fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    // If fstat failed, st stays zeroed, so its mode is not a directory and EINVAL is reported.
    Fail(m, item.Name, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return false;
  }
  // An Inode of 0 means no identity was recorded when the folder was listed, so the check is
  // skipped.
  if (item.Inode != 0 && (st.st_dev != item.Device || st.st_ino != item.Inode)) {
    // Another file took the name since the folder was listed: it is judged
    // under its own name, if at all.
    m.Trouble = true;
    m.Err = Trouble_Line(engine::Shown_For_Terminal(item.Name) + ": the file changed while it was judged");
    return false;
  }
  std::size_t got = 0;
  while (got < sizeof File_Bytes) {
    ssize_t n = ::read(Open_Fd_, File_Bytes + got, sizeof File_Bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail(m, item.Name, errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got <= Small_File) {
    // Read whole: every run sees these bytes.
    input.Bytes = std::string_view(File_Bytes, got);
    Close();
  } else {
    // Read again from its start by every run; a change is looked for after.
    if (!Identify(Open_Fd_, Before_)) {
      Fail(m, item.Name, errno);
      return false;
    }
    input.Fd = Open_Fd_;
    Watched_ = true;
    Watched_Fd_ = Open_Fd_;
  }
  return true;
}

// A file read again by each run must not have changed in between: its
// runs would have judged different dialogues.
bool Session::Unchanged(const Dialogue_Item& item, Message& m) {
  File_Identity after;
  // Nothing watched means nothing to compare: in-memory bytes cannot change between runs.
  if (!Watched_ || (Identify(Watched_Fd_, after) && after == Before_)) return true;
  m.Trouble = true;
  m.Err = Trouble_Line(engine::Shown_For_Terminal(item.Name) + ": the file changed while it was judged");
  return false;
}

// Judges the dialogue, does before and after with it while it is open, and
// makes its record; trouble when the file changed.
void Session::Judge_Dialogue(const Dialogue_Item& item, Message& m, const Also& before, const Also& after) {
  engine::Dialogue_Input input;
  if (!Open(item, input, m)) return;
  try {
    // Before and after run while the file is still open; after sees the Judgement_ of this run.
    if (before) before(input);
    Judge_.Run(input, Judgement_);
    if (after) after(input);
    // On a change, the message keeps only its trouble line and Dialogue stays false, so Diff adds
    // no view.
    if (!Unchanged(item, m)) {
      Close();
      return;
    }
    m.Dialogue = true;
    m.Told_Apart = Told_Apart(Judgement_);
    m.Reference_Failed_Early = Reference_Failed_Early(Judgement_);
    m.Groups = engine::Pack_Groups(Judgement_);
    m.Name = item.Name;
    engine::Report_Dialogue(Options_, item.Name, Judgement_, m.Out);
    if (Html_) m.Out = Html_Entry(m.Out, input, m.Groups, Judgement_.Reference_Table);
    // For the mutation-testing format, the record is replaced by the dialogue's source.
    if (Options_.Form == engine::Format::Mutation_Testing) m.Out = Source_Of(input);
  } catch (...) {
    // The descriptor is closed on any exception before it is rethrown, so no file stays open into
    // the next entry.
    Close();
    throw;
  }
  Close();
}

std::string Session::Source_Of(const engine::Dialogue_Input& input) {
  if (input.Fd < 0) return engine::Mutation_Source(input.Bytes, input.Bytes.size());
  // The dialogue begins at input.Start: a regular file on standard input is
  // read from where its descriptor stood.
  std::string start(engine::Source_Bytes, '\0');
  // pread reads from Start without moving the descriptor's offset; a failed read leaves start
  // empty.
  ssize_t got = ::pread(input.Fd, start.data(), start.size(), input.Start);
  start.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  struct stat st {};
  // The length runs from Start to the file's end when fstat gives a size past Start; otherwise, as
  // for a pipe, it is just the bytes read.
  const std::uint64_t length = ::fstat(input.Fd, &st) == 0 && st.st_size > input.Start
                                   ? static_cast<std::uint64_t>(st.st_size - input.Start)
                                   : start.size();
  return engine::Mutation_Source(start, length);
}

void Session::Process(const Dialogue_Item& item, Message& m) { Judge_Dialogue(item, m, {}, {}); }

void Session::Show(const Dialogue_Item& item, std::uint32_t programs, Message& m) {
  Judge_Dialogue(item, m,
                 [&](const engine::Dialogue_Input& input) {
                   Write_Bytes("==> " + engine::Shown_For_Terminal(item.Name) + " <==\n");
                   for (int k = 0; k < engine::Program_Count; ++k) {
                     if (((programs >> k) & 1U) == 0) continue;
                     std::string head = "--- ";
                     head += engine::Program_Name(k);
                     if (k == engine::Reference_Program()) head += " (reference)";
                     head += '\n';
                     Write_Bytes(head);
                     // Each program gets its own relay, so its row limit starts from zero.
                     Output_Relay relay(&Write_Bytes, Options_.Max_Rows);
                     engine::Run_Ending e = engine::Run_Program(k, input, relay);
                     // A line end is added only when the output did not end with one, so the
                     // closing line starts on its own line; an empty output counts as ending with
                     // one.
                     std::string tail = relay.Ended_With_Line_End() ? "" : "\n";
                     tail += "--- ";
                     tail += engine::Program_Name(k);
                     tail += ": " + engine::Run_Ending_Text(e, Options_.Max_Rows) + "\n";
                     Write_Bytes(tail);
                   }
                 },
                 {});
}

void Session::Diff(const Dialogue_Item& item, int program, Message& m) {
  std::string view;
  Judge_Dialogue(item, m, {}, [&](const engine::Dialogue_Input& input) {
    engine::Side_By_Side(item.Name, engine::View_Of(input, Judgement_, program, Options_.Max_Rows), Judgement_, program,
                         Options_.Max_Rows, view);
  });
  // The view is added only when the dialogue was judged and did not change.
  if (m.Dialogue) m.Out += view;
}

}  // namespace compare
