/*
 * Grades a class: the student folders come from one class folder or from each operand, each
 * student's files are walked and fingerprinted, judged here or in workers, and written as one
 * record per student (gradebook row, JUnit suite, Gradescope results or an entry on the HTML class
 * page). Class_Run keeps two first-in-first-out queues, Pending_ for students and Entries_ for
 * files handed out. Take matches each verdict to the oldest entry and the oldest unfinished
 * student, so verdicts must be taken in the order the files were given. Finish_Ready grades a
 * student once walked and fully delivered, so records come out in folder order without the whole
 * class being held. Failed_ stops both walking and delivering once a write fails.
 */
#include "compare/class_command.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "compare/class_walk.hpp"
#include "compare/dialogue_list.hpp"
#include "compare/html_report.hpp"
#include "compare/record_writer.hpp"
#include "compare/session.hpp"
#include "compare/stop_signals.hpp"
#include "compare/workers.hpp"
#include "compare/write_all.hpp"
#include "engine/analysis/class_overlap.hpp"
#include "engine/analysis/gradebook.hpp"
#include "engine/report/gradebook_report.hpp"
#include "engine/report/gradescope_report.hpp"
#include "engine/report/junit_report.hpp"
#include "engine/report/shown_text.hpp"

namespace compare {

namespace {

// Compiling fails if the html report's limit and the page's limit on dialogue bytes ever differ.
static_assert(Html_Dialogue_Limit == engine::Page_Dialogue_Bytes, "the page carries what the html report writes");

// One 64 KiB buffer shared by every Fingerprint_File call.
char File_Bytes[1 << 16];

// The fingerprint of a file's bytes (class_overlap.hpp); false, with errno
// set, when it cannot be read.
bool Fingerprint_File(const std::string& path, engine::Digest& digest) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer before fstat rejects it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  engine::Dialogue_Fingerprint print;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  // Anything but a regular file is refused with EINVAL.
  if (ok && !S_ISREG(st.st_mode)) {
    ok = false;
    errno = EINVAL;
  }
  while (ok) {
    const ssize_t n = ::read(fd, File_Bytes, sizeof File_Bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A count of 0 is end of file, so the read succeeded; a negative count keeps the read's
      // errno.
      ok = n == 0;
      break;
    }
    print.Add(std::string_view(File_Bytes, static_cast<std::size_t>(n)));
  }
  // errno is saved around close, so the caller sees the read's error and not close's.
  const int error = errno;
  ::close(fd);
  errno = error;
  // The digest is set only when the whole file was read.
  if (ok) digest = print.Value();
  return ok;
}

// Writes text into folder/name/results.json, the folder made when it is not
// there: under a temporary name, renamed when whole, with the signals that
// stop the tool held. Returns "" or what went wrong.
std::string Write_Results(const std::string& folder, const std::string& name, const std::string& text) {
  // Kept for the whole function, so the stop signals stay held until the rename or the unlink is
  // done.
  Stops_Held held;
  const std::string dir = folder + "/" + name;
  // An existing folder is reused.
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return dir + ": " + std::strerror(errno);
  std::string temporary = dir + "/.results-XXXXXX";
  // mkostemp replaces the Xs in place, so temporary becomes the hidden file's real name.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return dir + ": " + std::strerror(errno);
  // The umask can only be read by setting it, so it is set and at once restored; with umask 022
  // the file gets 0644, as an ordinary create would give it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // fsync comes before the rename, so the name results.json only ever points at bytes already on
  // disk.
  const bool written = ::fchmod(fd, 0666 & ~mask) == 0 && Write_All(fd, text) && ::fsync(fd) == 0;
  const int write_error = errno;
  ::close(fd);
  const std::string path = dir + "/results.json";
  // rename replaces any earlier results.json in one step, so a reader finds either the old file or
  // the new one, whole.
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    // The rename's errno when the write succeeded, else the saved write error.
    const int error = written ? errno : write_error;
    ::unlink(temporary.c_str());
    return path + ": " + std::strerror(error);
  }
  return "";
}

// A student whose folder is walked or whose dialogues are judged.
struct Pending_Student {
  engine::Student_Notes Notes;
  // Given from Overlap_.Add_Student, and passed back to it with each of this student's dialogues.
  std::uint32_t Number = 0;
  // Given counts the files handed out, Delivered the verdicts taken; the student can be graded
  // once they are equal and it is walked.
  std::uint64_t Given = 0, Delivered = 0;
  // Set only after all of the student's files were handed out, so Given can no longer grow.
  bool Walked = false;
  bool Opened = false;  // its element on the class page
  // Made at the first dialogue; a student with none is graded against an empty analysis.
  std::unique_ptr<engine::Suite_Analysis> Analysis;
};

// An entry handed out and not yet judged, in order.
struct Pending_Entry {
  std::string Name;  // within the student's folder
  engine::Digest Content;
  // Empty when the file was fingerprinted; otherwise the walk's or the read's reason.
  std::string Reason;  // trouble found before judging
};

class Class_Run {
 public:
  // page: the page of --format html, loaded (else null).
  Class_Run(const Options& o, std::vector<Student_Folder> students, std::string class_name, const Html_Page* page)
      : O_(o), Students_(std::move(students)), Class_Name_(std::move(class_name)), Page_(page) {
    Report_ = o.Report;
    std::size_t widest = 0;
    for (const Student_Folder& s : Students_) widest = std::max(widest, engine::Display_Width(engine::Shown(s.Name)));
    // The name column is sized for the widest shown name of any student in the class.
    Report_.Name_Width = engine::Gradebook_Name_Width(widest);
  }

  int Run() {
    std::string record;
    // The head record: JUnit's, or the gradebook's; Gradescope has none.
    if (Report_.Form == engine::Format::Junit) {
      engine::Junit_Head(Class_Name_.empty() ? "quorvel-compare" : Class_Name_, record);
    } else if (Report_.Form != engine::Format::Gradescope) {
      engine::Gradebook_Head(Report_, Class_Name_, Students_.size(), record);
    }
    if (Page_ != nullptr) {
      // On the class page the head is wrapped: the page's part before, then the class head with
      // title and time.
      record = std::string(Page_->Before()) +
               Html_Class_Head(record, O_.Title_Given ? O_.Title : Default_Title(O_), std::time(nullptr));
    }
    if (!Write_Record(record)) return Say_Cannot_Write();
    // The judge gives verdicts only, the report is the gradebook; on the
    // class page, each dialogue's entry too.
    engine::Report_Options quiet = Report_;
    // JSON on the class page, where each judged dialogue's output becomes its entry; text
    // otherwise, where only the verdicts are used.
    quiet.Form = Page_ != nullptr ? engine::Format::Json : engine::Format::Text;
    quiet.Explain = false;
    Session session(quiet);
    if (Page_ != nullptr) session.Write_Html_Entries();
    const Walk walk = [&](const Visit& visit) {
      for (const Student_Folder& s : Students_) {
        // The student is queued before its walk, so Give's Pending_.back() is always the student
        // being walked.
        Pending_Student& p = Pending_.emplace_back();
        p.Notes.Name = s.Name;
        p.Number = Overlap_.Add_Student(s.Name);
        if (!Walk_Student(s, p.Notes, [&](const Student_File& f) { return Give(f, visit); })) return;
        p.Walked = true;
        // Called after each student, so a student with no files (Given 0) is graded and written at
        // once.
        if (!Finish_Ready()) return;
      }
    };
    const Deliver deliver = [&](const Message& m) { return Take(m); };
    int jobs = O_.Jobs;
    if (jobs == 0) {
      const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
      // One job per online CPU, kept within 1 to 8: 16 CPUs give 8; a failed sysconf (-1) gives 1.
      jobs = cpus < 1 ? 1 : cpus > 8 ? 8 : static_cast<int>(cpus);
    }
    if (jobs <= 1) {
      // With one job each item is judged inline and delivered before the walk goes on.
      walk([&](const Dialogue_Item& item) {
        Message m;
        session.Process(item, m);
        return deliver(m);
      });
    } else {
      // An empty list, so every item comes from walk.
      const Dialogue_List none;
      Judge_In_Workers(none, walk, session, jobs, deliver, [](const std::string& line) { Say(Trouble_Line(line)); });
    }
    // Grades the students whose last verdicts came in after their walk ended.
    if (!Failed_) Finish_Ready();
    // A write error is reported as such before Failed_ turns into status 2.
    if (Write_Error() != 0) return Say_Cannot_Write();
    if (Failed_) return 2;
    record.clear();
    if (Report_.Form == engine::Format::Junit) {
      engine::Junit_Tail(record);
    } else if (Report_.Form != engine::Format::Gradescope) {
      // The summary is built from the tally of grades and the overlap of dialogues across
      // students.
      engine::Gradebook_Summary(Report_, Tally_, Overlap_, record);
      if (Page_ != nullptr) record = Html_Class_Summary(record) + std::string(Page_->After());
    }
    if (!Write_Record(record) || !Flush_Records()) return Say_Cannot_Write();
    // 2 when any student's troubles were tallied, though everything was written.
    return Tally_.Troubles() > 0 ? 2 : 0;
  }

 private:
  // Hands out a file of the student walked: read here for its fingerprint,
  // judged where the session runs.
  bool Give(const Student_File& f, const Visit& visit) {
    // Returning false stops the walk once a write has failed.
    if (Failed_) return false;
    Pending_Entry entry;
    entry.Name = f.Name;
    Dialogue_Item item;
    item.Name = f.Path;
    if (f.Trouble) {
      entry.Reason = f.Reason;
    } else if (!Fingerprint_File(f.Path, entry.Content)) {
      entry.Reason = std::strerror(errno);
    }
    // Trouble found here is still handed out as a Trouble item, so it comes back through Take in
    // its place in the order.
    if (!entry.Reason.empty()) {
      item.What = Dialogue_Item::Kind::Trouble;
      item.Message = f.Path + ": " + entry.Reason;
    } else {
      item.What = Dialogue_Item::Kind::File;
      item.Path = f.Path;
    }
    // Queued before visit: with one job, visit delivers at once, and Take must find this entry at
    // the front.
    Entries_.push_back(std::move(entry));
    ++Pending_.back().Given;
    return visit(item);
  }

  // A dialogue judged, or trouble: its student's, the first whose entries
  // are not all judged.
  bool Take(const Message& m) {
    if (Failed_) return false;
    // Finished students at the front are let go first, so the front is the one this entry belongs
    // to.
    if (!Finish_Ready()) return false;
    Pending_Student& s = Pending_.front();
    const Pending_Entry entry = std::move(Entries_.front());
    Entries_.pop_front();
    ++s.Delivered;
    if (m.Trouble) {
      Say(m.Err);
      std::string reason = entry.Reason;
      if (reason.empty()) {
        const std::size_t at = m.Err.rfind(": ");
        // The text after the last ": " with trailing newlines dropped: "a/b.txt: No such file\n"
        // gives "No such file".
        reason = at == std::string::npos ? m.Err : m.Err.substr(at + 2);
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
      }
      s.Notes.Troubles.Add(entry.Name + ": " + reason);
    }
    if (m.Dialogue) {
      if (!s.Analysis) s.Analysis = std::make_unique<engine::Suite_Analysis>();
      s.Analysis->Add(m.Groups, entry.Name);
      Overlap_.Add_Dialogue(s.Number, entry.Content, entry.Name);
      if (m.Reference_Failed_Early) s.Notes.Reference_Stopped.Add(entry.Name);
      // On the class page, written as soon as judged: nothing of a
      // student's suite is held.
      if (Page_ != nullptr && !(Open_Student(s) && Write_Record(Html_Named_Entry(m.Out, entry.Name)))) {
        Failed_ = true;
        return false;
      }
    }
    // Grades the student here when this was its last verdict and its walk is over.
    return Finish_Ready();
  }

  // Grades and writes the students at the front that are walked and whose
  // entries are all judged, and lets them go.
  bool Finish_Ready() {
    while (!Failed_ && !Pending_.empty() && Pending_.front().Walked &&
           Pending_.front().Delivered == Pending_.front().Given) {
      Pending_Student& s = Pending_.front();
      const engine::Suite_Analysis none;
      // The notes are moved into the grade; the student is popped right after.
      const engine::Student_Grade g = engine::Grade_Of(s.Analysis ? *s.Analysis : none, std::move(s.Notes));
      Tally_.Add(g);
      // A failed write sets Failed_, which ends this loop and the whole run.
      Failed_ = !Write_Grade(s, g);
      Pending_.pop_front();
    }
    return !Failed_;
  }

  // The element of a student's entries on the class page, opened before
  // its first entry.
  bool Open_Student(Pending_Student& s) {
    if (s.Opened) return true;
    // Marked open before the write, so a failed write is not retried.
    s.Opened = true;
    return Write_Record(Html_Student_Open());
  }

  bool Write_Grade(Pending_Student& s, const engine::Student_Grade& g) {
    std::string record;
    if (Page_ != nullptr) {
      engine::Gradebook_Row(Report_, g, record);
      // The gradebook row closes the student's element; Open_Student first writes one for a
      // student with no dialogues.
      return Open_Student(s) && Write_Record(Html_Student_Close(record));
    }
    switch (Report_.Form) {
      case engine::Format::Gradescope: {
        engine::Gradescope_Results(g, true, record);
        // Without --output-dir the results go into the record stream; otherwise into the folder
        // named after the student.
        if (O_.Output_Dir.empty()) return Write_Record(record);
        const std::string error = Write_Results(O_.Output_Dir, g.Notes.Name, record);
        if (!error.empty()) Say(Trouble_Line(engine::Shown(error)));
        // A failure is reported and also makes the run fail.
        return error.empty();
      }
      case engine::Format::Junit: engine::Junit_Suite(g, record); break;
      default: engine::Gradebook_Row(Report_, g, record); break;
    }
    return Write_Record(record);
  }

  // A reference: the Options must outlive the Class_Run.
  const Options& O_;
  engine::Report_Options Report_;
  std::vector<Student_Folder> Students_;
  std::string Class_Name_;
  const Html_Page* Page_;
  std::deque<Pending_Student> Pending_;
  std::deque<Pending_Entry> Entries_;
  engine::Class_Overlap Overlap_;
  engine::Class_Tally Tally_;
  bool Failed_ = false;
};

}  // namespace

int Run_Class(const Options& o, std::string_view program) {
  std::vector<Student_Folder> students;
  std::string error;
  std::string class_name;
  // One operand is a class folder whose subfolders are the students; with more, each operand is
  // one student's folder.
  if (o.Operands.size() == 1) {
    class_name = o.Operands[0].Text;
    std::vector<std::string> left_out;
    if (!List_Class(class_name, students, left_out, error)) {
      Say(Trouble_Line(engine::Shown(error)));
      return 2;
    }
    if (students.empty()) {
      // A suite given where a class was expected, or nothing to grade.
      Say(Trouble_Line(engine::Shown(class_name) + (left_out.empty() ? ": no subfolders, so no students"
                                                                     : ": holds no subfolders: without --class it is "
                                                                       "one suite")));
      return 2;
    }
    // Folders left out are reported, but the run goes on with the students that remain.
    for (const std::string& line : left_out) Say(Trouble_Line(engine::Shown(line)));
  } else {
    for (const Operand& op : o.Operands) {
      Student_Folder s;
      if (!Student_Of(op.Text, s, error)) {
        Say(Trouble_Line("--class: " + engine::Shown(error)));
        return 2;
      }
      for (const Student_Folder& before : students) {
        // Two operands with the same student name are refused, since grades and results folders go
        // by name.
        if (before.Name == s.Name) {
          Say(Trouble_Line("--class: two students named " + engine::Shown(s.Name) + ": " + engine::Shown(before.Path) +
                           " and " + engine::Shown(s.Path)));
          return 2;
        }
      }
      students.push_back(std::move(s));
    }
  }
  if (!o.Output_Dir.empty() && ::mkdir(o.Output_Dir.c_str(), 0777) != 0 && errno != EEXIST) {
    Say(Trouble_Line("--output-dir: " + engine::Shown(o.Output_Dir) + ": " + std::strerror(errno)));
    return 2;
  }
  struct stat st {};
  // mkdir accepts EEXIST, so this stat catches an existing path that is not a folder.
  if (!o.Output_Dir.empty() && (::stat(o.Output_Dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    Say(Trouble_Line("--output-dir: " + engine::Shown(o.Output_Dir) + ": " + std::strerror(ENOTDIR)));
    return 2;
  }
  Html_Page page;
  // The page is loaded only for --format html, before anything is judged or written.
  if (o.Html && !page.Load(program, error)) {
    Say(Trouble_Line(error));
    return 2;
  }
  Class_Run run(o, std::move(students), class_name, o.Html ? &page : nullptr);
  return run.Run();
}

}  // namespace compare
