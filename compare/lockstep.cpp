#include "compare/lockstep.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "compare/output_record.hpp"
#include "compare/write_all.hpp"

namespace compare {

namespace {

// The reference's side: its output into the pipe, under the row limit.
class Pipe_Writer final : public Output_Watcher {
 public:
  Pipe_Writer(int fd, std::uint64_t max_rows) : Fd_(fd), Limit_(max_rows) {}
  void Take(std::string_view bytes) override {
    bytes = bytes.substr(0, Limit_.Allowed(bytes));
    if (!Write_All(Fd_, bytes) || Limit_.Cut()) throw Run_Cut{};
  }

 private:
  int Fd_;
  Row_Limit Limit_;
};

// The variant's side: its output against what comes through the pipe.
class Lockstep final : public Output_Watcher {
 public:
  Lockstep(int fd, std::uint64_t max_rows) : Fd_(fd), Limit_(max_rows) {}

  void Take(std::string_view bytes) override {
    bytes = bytes.substr(0, Limit_.Allowed(bytes));
    while (!bytes.empty() && !Parted_) {
      if (Pos_ == End_ && !Refill()) {
        Part(true, false);  // the reference ended here, the variant goes on
        break;
      }
      std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(End_ - Pos_));
      std::size_t same = static_cast<std::size_t>(
          std::mismatch(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), Pos_).first - bytes.begin());
      Pass(bytes.substr(0, same));
      bytes.remove_prefix(same);
      Pos_ += same;
      if (same < n) Part(false, false);
    }
    if (Parted_) {
      Collect(Program_Text_, Program_Done_, bytes);
      if (Program_Done_) throw Run_Cut{};
    }
    if (Limit_.Cut()) throw Run_Cut{};
  }

  // After the variant's run.
  Difference Finish() {
    if (!Parted_) {
      if (Pos_ == End_ && !Refill()) return {};  // the same output
      Part(false, true);                         // the variant ended here, the reference goes on
    }
    Program_Done_ = true;
    Difference d;
    if ((Reference_Ended_ || Program_Ended_) && At_Line_Start_) {
      d.What = Program_Ended_ ? Difference::Kind::Output_Ends : Difference::Kind::Output_Goes_On;
      d.Line = Line_Ends_;
      return d;
    }
    d.What = Difference::Kind::Line;
    d.Line = Line_Ends_ + 1;
    d.Reference_Text = Reference_Text_;
    d.Program_Text = Program_Text_;
    return d;
  }

 private:
  bool Refill() {
    for (;;) {
      ssize_t n = ::read(Fd_, Buffer_, sizeof Buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      Pos_ = Buffer_;
      End_ = Buffer_ + n;
      return true;
    }
  }

  // Bytes both outputs hold: the line count and the current line so far.
  void Pass(std::string_view same) {
    if (same.empty()) return;
    std::size_t last = same.rfind('\n');
    if (last != std::string_view::npos) {
      Line_Ends_ += static_cast<std::uint64_t>(std::count(same.begin(), same.end(), '\n'));
      Line_.clear();
      same.remove_prefix(last + 1);
    }
    Line_.append(same.substr(0, Shown_Line - std::min(Shown_Line, Line_.size())));
    At_Line_Start_ = last != std::string_view::npos && same.empty();
  }

  // The outputs part here; the reference's side of the line is taken now.
  void Part(bool reference_ended, bool program_ended) {
    Parted_ = true;
    Reference_Ended_ = reference_ended;
    Program_Ended_ = program_ended;
    Reference_Text_ = Program_Text_ = Line_;
    Program_Done_ = program_ended;
    bool done = reference_ended;
    while (!done) {
      if (Pos_ == End_ && !Refill()) break;
      std::string_view rest(Pos_, static_cast<std::size_t>(End_ - Pos_));
      Collect(Reference_Text_, done, rest);
      Pos_ = End_;
    }
  }

  static void Collect(std::string& text, bool& done, std::string_view bytes) {
    if (done) return;
    std::size_t end = bytes.find('\n');
    if (end != std::string_view::npos) {
      bytes = bytes.substr(0, end);
      done = true;
    }
    text.append(bytes.substr(0, Shown_Line - std::min(Shown_Line, text.size())));
    if (text.size() >= Shown_Line) done = true;
  }

  int Fd_;
  Row_Limit Limit_;
  char Buffer_[1 << 16];
  const char* Pos_ = Buffer_;
  const char* End_ = Buffer_;
  std::uint64_t Line_Ends_ = 0;
  std::string Line_;  // of the current line, what both outputs hold
  bool At_Line_Start_ = true;
  bool Parted_ = false;
  bool Reference_Ended_ = false;
  bool Program_Ended_ = false;
  bool Program_Done_ = false;
  std::string Reference_Text_, Program_Text_;
};

}  // namespace

Difference Lockstep_Difference(int reference, int program, const Dialogue_Input& input, std::uint64_t max_rows) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(p[0]);
    ::signal(SIGPIPE, SIG_DFL);
    Dialogue_Input own = input;
    if (input.Fd >= 0) {
      // A file description of its own, not to move the parent's offset.
      std::string self = "/proc/self/fd/" + std::to_string(input.Fd);
      own.Fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
      if (own.Fd < 0) ::_exit(1);
    }
    Pipe_Writer writer(p[1], max_rows);
    Run_Program(reference, own, writer);
    ::_exit(0);
  }
  ::close(p[1]);
  if (child < 0) {
    ::close(p[0]);
    return {};
  }
  auto lockstep = std::make_unique<Lockstep>(p[0], max_rows);
  Run_Program(program, input, *lockstep);
  Difference d = lockstep->Finish();
  ::close(p[0]);
  ::kill(child, SIGKILL);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return d;
}

}  // namespace compare
