/*
 * Runs the --find command: it loads the value lists and opens the log, makes sure the output
 * folder can be written, and judges any dialogues given to learn which variants they already tell
 * apart. It then searches for dialogues that tell apart the rest and writes each one it finds
 * under a free found-NN name. The written dialogues go through the caller's report function. A
 * closing part, in text or JSON (or only its last line on standard error), says what was found and
 * what ended the search. The troubles counter and the given set are filled along the way and
 * folded into the exit status at the end.
 */
#include "compare/find_command.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "compare/record_writer.hpp"
#include "compare/search_log.hpp"
#include "compare/session.hpp"
#include "compare/stop_signals.hpp"
#include "compare/workers.hpp"
#include "compare/write_all.hpp"
#include "engine/report/shown_text.hpp"
#include "engine/report/wrapped_line.hpp"
#include "engine/search/dialogue_search.hpp"
#include "engine/search/value_lists.hpp"

namespace compare {

namespace {

// Every program bit except the reference's. For example, with five programs and reference 0,
// (1<<5)-1 is 0b11111, and clearing bit 0 leaves 0b11110.
engine::Program_Set All_Variants() {
  return static_cast<engine::Program_Set>(((1U << engine::Program_Count) - 1) & ~(1U << engine::Reference_Program()));
}

// Codes of the set bits in bit order, joined by single spaces; an empty set gives "".
std::string Codes(engine::Program_Set set) {
  std::string out;
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (((set >> k) & 1U) == 0) continue;
    if (!out.empty()) out += ' ';
    out += engine::Program_Code(k);
  }
  return out;
}

std::string Json_Codes(engine::Program_Set set) {
  std::string out = "[";
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (((set >> k) & 1U) == 0) continue;
    // out.size() > 1 means something follows the "[", so the comma goes only between codes; an
    // empty set gives "[]".
    if (out.size() > 1) out += ',';
    out += '"';
    out += engine::Program_Code(k);
    out += '"';
  }
  return out + "]";
}

// The lists of values of --values: none, or read from a file of at most
// 1 MiB; false after saying why.
bool Load_Values(const std::string& path, engine::Search_Values& values) {
  // "none" names the empty lists, not a file called none.
  if (path == "none") {
    values = engine::No_Values();
    return true;
  }
  const std::string shown = "--values: " + engine::Shown(path) + ": ";
  // O_NONBLOCK keeps open from waiting on a FIFO with no writer; fstat then refuses anything that
  // is not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder is reported as EISDIR and any other non-regular file as EINVAL; only a failed open
    // keeps its own errno.
    const int error = fd < 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (fd >= 0) ::close(fd);
    Say(Trouble_Line(shown + std::strerror(error)));
    return false;
  }
  constexpr std::size_t Most = 1 << 20;
  // One byte more than the limit, so a longer file shows by filling it. A file of exactly 1048576
  // bytes reads in full, the next read returns 0, and it is accepted.
  std::string text(Most + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // n == 0 is end of file; errno is read first so that close cannot change it before it is
    // reported.
    if (n <= 0) {
      const int error = errno;
      if (n < 0) {
        ::close(fd);
        Say(Trouble_Line(shown + std::strerror(error)));
        return false;
      }
      break;
    }
    got += static_cast<std::size_t>(n);
    if (got > Most) break;
  }
  ::close(fd);
  if (got > Most) {
    Say(Trouble_Line(shown + "longer than 1 MiB"));
    return false;
  }
  text.resize(got);
  std::string error;
  if (!engine::Read_Values(text, values, error)) {
    Say(Trouble_Line(shown + error));
    return false;
  }
  return true;
}

std::string Seconds_Text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

std::string Dialogues_Judged(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " dialogue judged" : " dialogues judged");
}

// The figures of the first dialogue that told a variant apart, as JSON.
std::string First_Json(double seconds, std::uint64_t judged) {
  // A negative time means the variant was never told apart, written as JSON null.
  if (seconds < 0) return "null";
  return "{\"seconds\":" + Seconds_Text(seconds) + ",\"judged\":" + std::to_string(judged) + "}";
}

// Writes text into dir under the first name found-NN from number on that is
// free; returns its path, or "" with errno set. The signals that stop the
// tool wait while the file is written and renamed.
std::string Write_Found(const std::string& dir, const std::string& text, int& number) {
  // Held until the function returns, so a stop cannot leave the temporary file behind.
  Stops_Held held;
  std::string temporary = dir + "/.found-XXXXXX";
  // The dot name is never one of the found-NN names, so a half-written file is never seen under a
  // final name.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return "";
  // The mode of any new file, not the temporary file's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // fsync before the rename, so the file is whole on disk under its final name; errno is kept
  // before close can change it.
  const bool written = ::fchmod(fd, 0666 & ~mask) == 0 && Write_All(fd, text) && ::fsync(fd) == 0;
  const int write_error = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temporary.c_str());
    errno = write_error;
    return "";
  }
  // number persists across calls, so each search starts after the last name used. If found-01 and
  // found-02 exist, number 1 meets EEXIST twice, takes found-03 and leaves number at 4.
  for (;; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "/found-%02d", number);
    std::string path = dir + name;
    // Renamed only where no file is: a link fails on a name that is taken.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      ++number;
      return path;
    }
    if (errno == EEXIST) continue;
    // EINVAL or ENOSYS means RENAME_NOREPLACE is not supported here, so a hard link is used
    // instead; any other error ends the attempt.
    if (errno != EINVAL && errno != ENOSYS) break;
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      ::unlink(temporary.c_str());
      ++number;
      return path;
    }
    if (errno != EEXIST) break;
  }
  // On any failure the temporary file is removed, and errno is put back to the error that caused
  // it.
  const int error = errno;
  ::unlink(temporary.c_str());
  errno = error;
  return "";
}

// Whether a file can be written into dir: one is made, written, synced and
// removed, with the signals that stop the tool held meanwhile, so that none
// is left behind. false with errno set when not.
bool Can_Write_In(const std::string& dir) {
  Stops_Held held;
  std::string probe = dir + "/.found-XXXXXX";
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // A byte, so that a full disk shows: a file without one takes no block.
  const bool written = Write_All(fd, "\n") && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  errno = error;
  return written;
}

// Where a symbolic link leads, as shown.
std::string Link_Target(const std::string& path) {
  // readlink writes no terminating NUL and stops at 4096 bytes; a failure gives an empty target.
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return engine::Shown_For_Terminal(target);
}

// The folder to write into, made when it is not there, and proved writable
// before anything is searched: a search that could not write what it found
// would be lost.
bool Ready_Folder(const std::string& dir) {
  // Says the reason and returns false, so each check can end with return refuse(...).
  auto refuse = [&dir](const std::string& why) {
    Say(Trouble_Line("--find: " + engine::Shown_For_Terminal(dir) + ": " + why));
    return false;
  };
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    const int error = errno;
    struct stat link {};
    // stat follows links, so ENOENT together with lstat finding a link means a dangling link. It
    // is reported by its target rather than made into a folder.
    if (error == ENOENT && ::lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return refuse("a symbolic link to '" + Link_Target(dir) + "', which is missing");
    }
    if (error != ENOENT) return refuse(std::strerror(error));
    // Makes only the last part of the path; a missing parent is reported by mkdir's error. The
    // 0777 is narrowed by the umask.
    if (::mkdir(dir.c_str(), 0777) != 0) return refuse(std::strerror(errno));
  } else if (!S_ISDIR(st.st_mode)) {
    return refuse(std::strerror(ENOTDIR));
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return refuse(std::strerror(errno));
  if (!Can_Write_In(dir)) return refuse(std::string("cannot write: ") + std::strerror(errno));
  return true;
}

// Progress on standard error, on one line rewritten in place.
void Show_Progress(const engine::Search_Progress& p) {
  // Nothing is drawn before the first second, so a quick search leaves standard error as it was.
  if (p.Seconds < 1) return;
  char line[160];
  std::snprintf(line, sizeof line, "\rquorvel-compare: %s, %d of the variants found, %llu dialogues judged, %.0f s ",
                std::string(p.Phase).c_str(), std::popcount(static_cast<unsigned>(p.Found)),
                static_cast<unsigned long long>(p.Judged), p.Seconds);
  Say(line);
}

}  // namespace

// Returns 2 before searching when the values, the log or the folder cannot be readied, and 2 at
// the end when standard output failed; otherwise the summary's status.
int Run_Find(Options& o, const Report_Command& report) {
  // The lists and the log before the folder: a search refused makes nothing.
  engine::Search_Values values = engine::Built_In_Values();
  if (!o.Values_File.empty() && !Load_Values(o.Values_File, values)) return 2;
  Search_Log log;
  if (!o.Log_File.empty() && !log.Open(o.Log_File)) {
    Say(Trouble_Line("--log: " + engine::Shown(o.Log_File) + ": " + std::strerror(errno)));
    return 2;
  }

  if (!Ready_Folder(o.Find_Dir)) return 2;
  std::uint64_t troubles = 0;
  engine::Program_Set given = 0;
  // The given dialogues are judged only to learn which variants they tell apart and to count their
  // troubles. A plain text form without explanation is enough, and returning true lets judging go
  // on.
  if (!o.Operands.empty()) {
    Dialogue_List list;
    Add_Operands(o, list);
    list.Read_Streams();
    engine::Report_Options quiet = o.Report;
    quiet.Form = engine::Format::Text;
    quiet.Explain = false;
    Session session(quiet);
    Judge_Here(list, session, [&](const Message& m) {
      if (m.Trouble) {
        Say(m.Err);
        ++troubles;
      }
      given = static_cast<engine::Program_Set>(given | m.Told_Apart);
      return true;
    });
  }

  engine::Search_Options so;
  so.Seed = o.Seed;
  so.Max_Rows = o.Report.Max_Rows;
  so.Strict = o.Report.Strict;
  // Only the variants the given dialogues do not already tell apart; zero means the search is
  // skipped.
  so.Wanted = static_cast<engine::Program_Set>(All_Variants() & ~given);
  // A budget in dialogues alone makes the search the same on any machine.
  so.Budget_Seconds = o.Budget_Dialogues != 0 && !o.Budget_Given ? std::numeric_limits<double>::infinity() : o.Budget;
  if (o.Budget_Dialogues != 0) so.Most_Judged = o.Budget_Dialogues;
  so.Values = &values;
  bool shown = false;
  // Progress is drawn only when standard error is a terminal. shown records whether a line was
  // ever drawn, so that it can be erased after the search.
  if (::isatty(2) == 1) {
    so.Progress = [&](const engine::Search_Progress& p) {
      shown = shown || p.Seconds >= 1;
      Show_Progress(p);
    };
  }
  if (log.Is_Open()) {
    so.Event = [&](const engine::Search_Event& e) {
      if (e.What == engine::Search_Event::Kind::First_Told_Apart) {
        log.Event("told_apart", e.Judged, ",\"variant\":\"" + std::string(engine::Program_Code(e.Program)) + "\"");
      } else {
        std::string fields = ",\"told_apart\":" + Json_Codes(e.Told) +
                             ",\"count\":" + std::to_string(std::popcount(static_cast<unsigned>(e.Told))) +
                             ",\"dialogue\":";
        engine::Json_String(fields, engine::Shown_Lines(e.Text));
        log.Event("best", e.Judged, fields);
      }
    };
  }
  log.Start();
  // With nothing wanted, an empty result stands in for the search.
  const engine::Search_Result found = so.Wanted != 0 ? engine::Search_Dialogues(so) : engine::Search_Result{};
  // Carriage return and erase-to-end-of-line remove the progress line before anything else is
  // written.
  if (shown) Say("\r\033[K");

  Dialogue_List written;
  std::vector<std::string> paths;
  int number = 1;
  for (const engine::Found_Dialogue& d : found.Dialogues) {
    std::string path = Write_Found(o.Find_Dir, d.Text, number);
    // The first file that cannot be written stops the writing and counts as trouble; the files
    // already written are still reported.
    if (path.empty()) {
      Say(Trouble_Line("--find: " + engine::Shown_For_Terminal(o.Find_Dir) +
                       ": cannot write: " + std::strerror(errno)));
      ++troubles;
      break;
    }
    std::string fields = ",\"file\":";
    engine::Json_String(fields, engine::Shown(path));
    fields += ",\"told_apart\":" + Json_Codes(static_cast<engine::Program_Set>(d.Told_Apart)) +
              ",\"bytes\":" + std::to_string(d.Text.size());
    // Each "written" event carries the search's total judged count.
    log.Event("written", found.Judged, fields);
    paths.push_back(path);
    written.Add_Path(std::move(path));
  }

  engine::Summary summary;
  bool reported = true;
  // The report runs only when something was written; false means standard output failed.
  if (!paths.empty()) reported = report(written, summary);
  troubles += summary.Troubles;

  const engine::Program_Set missing = static_cast<engine::Program_Set>(so.Wanted & ~found.Found);
  const bool one = found.Seconds_To_One >= 0;
  // What ended the search before its goal, one dialogue that tells apart
  // every variant searched for: the budget in seconds or in dialogues.
  const bool by_seconds = found.Budget_Spent || (!found.Work_Spent && found.Seconds_Cut);
  std::string budget;
  if (by_seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "the budget of %g s", o.Budget);
    budget = text;
  } else {
    budget = "the budget of " + std::to_string(so.Most_Judged) + " dialogues";
  }
  // Order matters: a spent seconds budget wins over a spent dialogue budget.
  const char* reason = found.Budget_Spent ? "seconds" : found.Work_Spent ? "dialogues" : "done";
  if (so.Wanted != 0) {
    log.Event("end", found.Judged,
              ",\"reason\":\"" + std::string(reason) +
                  "\",\"searched\":" + std::to_string(std::popcount(static_cast<unsigned>(so.Wanted))) +
                  ",\"found\":" + std::to_string(std::popcount(static_cast<unsigned>(found.Found))) +
                  ",\"one_dialogue\":" + (one ? "true" : "false") + ",\"written\":" + std::to_string(paths.size()));
  } else {
    log.Event("end", 0,
              ",\"reason\":\"nothing to search for\",\"searched\":0,\"found\":0,\"one_dialogue\":false,"
              "\"written\":0");
  }
  // A log that failed at any point is reported once, here, and counts as trouble.
  if (log.Error() != 0) {
    Say(Trouble_Line("--log: " + engine::Shown(o.Log_File) + ": " + std::strerror(log.Error())));
    ++troubles;
  }

  std::string line;
  if (o.Report.Form == engine::Format::Json) {
    char figures[96];
    std::snprintf(figures, sizeof figures, ",\"seed\":%llu,\"seconds\":%.3f,\"judged\":%llu",
                  static_cast<unsigned long long>(o.Seed), found.Seconds,
                  static_cast<unsigned long long>(found.Judged));
    std::string firsts = "{";
    // Times of first telling apart are listed only for the variants searched for.
    for (int k = 0; k < engine::Program_Count; ++k) {
      if (((so.Wanted >> k) & 1U) == 0) continue;
      if (firsts.size() > 1) firsts += ',';
      firsts += '"';
      firsts += engine::Program_Code(k);
      firsts += "\":";
      firsts += First_Json(found.Seconds_To[k], found.Judged_To[k]);
    }
    firsts += "}";
    line = "{\"find\":{\"searched\":" + Json_Codes(so.Wanted) + ",\"found\":" + Json_Codes(found.Found) +
           ",\"not_found\":" + Json_Codes(missing) + ",\"written\":" + std::to_string(paths.size()) + figures +
           ",\"budget_spent\":" + (found.Budget_Spent ? "true" : "false") +
           ",\"budget_dialogues\":" + (o.Budget_Dialogues != 0 ? std::to_string(o.Budget_Dialogues) : "null") +
           ",\"dialogues_spent\":" + (found.Work_Spent ? "true" : "false") + ",\"ended_by\":\"" + reason +
           "\",\"first_told_apart\":" + firsts +
           ",\"one_dialogue\":" + First_Json(found.Seconds_To_One, found.Judged_To_One) + "}}\n";
  } else {
    if (so.Wanted != 0) {
      // When each variant was first told apart, and one dialogue all.
      for (int k = 0; k < engine::Program_Count; ++k) {
        if (((so.Wanted >> k) & 1U) == 0) continue;
        line += "find: " + std::string(engine::Program_Code(k));
        if (found.Seconds_To[k] < 0) {
          line += " never told apart\n";
          continue;
        }
        line += " first told apart after " + Seconds_Text(found.Seconds_To[k]) + " s, " +
                Dialogues_Judged(found.Judged_To[k]) + "\n";
      }
      const std::string all = std::to_string(std::popcount(static_cast<unsigned>(so.Wanted)));
      if (one) {
        line += "find: one dialogue told apart all " + all + " after " + Seconds_Text(found.Seconds_To_One) + " s, " +
                Dialogues_Judged(found.Judged_To_One) + "\n";
      } else {
        line += "find: no dialogue told apart all " + all + "\n";
      }
    }
    line += "find: ";
    if (so.Wanted == 0) {
      line += "the dialogues given tell apart every variant; nothing to search for";
    } else {
      char figures[96];
      std::snprintf(figures, sizeof figures, " (seed %llu, %.1f s, %llu dialogues judged)",
                    static_cast<unsigned long long>(o.Seed), found.Seconds,
                    static_cast<unsigned long long>(found.Judged));
      line += "searched for " + std::to_string(std::popcount(static_cast<unsigned>(so.Wanted))) + " variants" + figures;
      // Four cases. Some variants are missing, so a budget ended the search. All are found but a
      // budget ran out while several files were written, so no single dialogue covers them.
      // Several were written with no budget spent. Or one dialogue told them all apart.
      if (missing != 0) {
        line += "; " + budget + " ended the search before it found a dialogue for " + Codes(missing);
      } else if ((found.Budget_Spent || found.Work_Spent) && paths.size() > 1) {
        line += "; found them all, but " + budget + " ended the search before one dialogue told them all apart";
      } else if (paths.size() > 1) {
        line += "; found them all, in no fewer dialogues";
      } else {
        line += "; found them all";
      }
      line += "; " + std::to_string(paths.size()) + (paths.size() == 1 ? " dialogue" : " dialogues") + " written";
    }
    line += '\n';
  }
  if (o.Report.Form == engine::Format::Text) {
    // The last lines of a text report, each wrapped as its other lines are.
    std::string wrapped;
    // In text form the line always ends in '\n', so each find succeeds and at lands exactly on the
    // end.
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t end = line.find('\n', at);
      engine::Wrapped_Line().Words(std::string_view(line).substr(at, end - at)).Append_To(wrapped);
      at = end + 1;
    }
    line = std::move(wrapped);
  }
  // Text and JSON go to standard output as records; any other form (the text lines built above)
  // puts only its last line on standard error.
  if (o.Report.Form == engine::Format::Text || o.Report.Form == engine::Format::Json) {
    if (!Write_Record(line) || !Flush_Records()) {
      if (reported) Say_Cannot_Write();  // unless the report before it said so
      reported = false;
    }
  } else {
    // The last line, on standard error.
    const std::size_t last = line.rfind('\n', line.size() - 2);
    const std::size_t start = last == std::string::npos ? 0 : last + 1;
    Say(Trouble_Line(line.substr(start, line.size() - 1 - start)));
  }
  // Standard output failed, so 2 whatever was found.
  if (!reported) return 2;
  summary.Troubles = troubles;
  // Variants told apart by the given dialogues count as told apart in the status.
  summary.Told_Apart |= given;
  return summary.Exit_Status();
}

}  // namespace compare
