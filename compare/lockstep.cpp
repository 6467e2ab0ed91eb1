#include "compare/lockstep.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "compare/child_process.hpp"
#include "compare/output_record.hpp"
#include "compare/write_all.hpp"

namespace compare {

namespace {

// The reference's side: its output into the pipe, under the row limit.
class Pipe_Writer final : public engine::Output_Watcher {
 public:
  Pipe_Writer(int fd, std::uint64_t max_rows) : Fd_(fd), Limit_(max_rows) {}
  void Take(std::string_view bytes) override {
    bytes = bytes.substr(0, Limit_.Allowed(bytes));
    if (!Write_All(Fd_, bytes) || Limit_.Cut()) throw engine::Run_Cut{};
  }

 private:
  int Fd_;
  engine::Row_Limit Limit_;
};

// The variant's side: its output against what comes through the pipe.
class Lockstep final : public engine::Output_Watcher {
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
      Program_.Collect(bytes);
      if (Program_.Done) throw engine::Run_Cut{};
    }
    if (Limit_.Cut()) throw engine::Run_Cut{};
  }

  // After the variant's run.
  engine::Difference Finish() {
    if (!Parted_) {
      if (Pos_ == End_ && !Refill()) return {};  // the same output
      Part(false, true);                         // the variant ended here, the reference goes on
    }
    Program_.Done = true;
    engine::Difference d;
    if ((Reference_Ended_ || Program_Ended_) && At_Line_Start_) {
      d.What = Program_Ended_ ? engine::Difference::Kind::Output_Ends : engine::Difference::Kind::Output_Goes_On;
      d.Line = Line_Ends_;
      return d;
    }
    d.What = engine::Difference::Kind::Line;
    d.Line = Line_Ends_ + 1;
    d.Cut_Before = Tail_Cut_;
    d.Reference_Text = std::move(Reference_.Text);
    d.Reference_Cut_After = Reference_.Cut;
    d.Program_Text = std::move(Program_.Text);
    d.Program_Cut_After = Program_.Cut;
    return d;
  }

 private:
  // One side's line after the place where the outputs part.
  struct Side {
    std::string Text;
    bool Cut = false;
    bool Done = false;
    std::size_t Room = 0;
    // Takes bytes up to the line end or the room, and one more to know
    // whether the line was cut.
    void Collect(std::string_view bytes) {
      if (Done) return;
      std::size_t end = std::min(bytes.find('\n'), bytes.size());
      std::size_t take = std::min(end, Room - Text.size());
      Text.append(bytes.substr(0, take));
      if (take < end) {
        Cut = true;
        Done = true;
      } else if (end < bytes.size()) {
        Done = true;
      }
    }
  };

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

  // Bytes both outputs hold: the line count and the last Shown_Before bytes
  // of the current line so far.
  void Pass(std::string_view same) {
    if (same.empty()) return;
    std::size_t last = same.rfind('\n');
    if (last != std::string_view::npos) {
      Line_Ends_ += static_cast<std::uint64_t>(std::count(same.begin(), same.end(), '\n'));
      Tail_.clear();
      Tail_Cut_ = false;
      same.remove_prefix(last + 1);
    }
    Tail_.append(same);
    if (Tail_.size() > engine::Shown_Before) {
      Tail_.erase(0, Tail_.size() - engine::Shown_Before);
      Tail_Cut_ = true;
    }
    At_Line_Start_ = last != std::string_view::npos && same.empty();
  }

  // The outputs part here; the reference's side of the line is taken now.
  void Part(bool reference_ended, bool program_ended) {
    Parted_ = true;
    Reference_Ended_ = reference_ended;
    Program_Ended_ = program_ended;
    for (Side* side : {&Reference_, &Program_}) {
      side->Text = Tail_;
      side->Room = engine::Shown_Line;
    }
    Program_.Done = program_ended;
    Reference_.Done = reference_ended;
    while (!Reference_.Done) {
      if (Pos_ == End_ && !Refill()) break;
      Reference_.Collect(std::string_view(Pos_, static_cast<std::size_t>(End_ - Pos_)));
      Pos_ = End_;
    }
  }

  int Fd_;
  engine::Row_Limit Limit_;
  char Buffer_[1 << 16];
  const char* Pos_ = Buffer_;
  const char* End_ = Buffer_;
  std::uint64_t Line_Ends_ = 0;
  std::string Tail_;  // of the current line, the end of what both outputs hold
  bool Tail_Cut_ = false;
  bool At_Line_Start_ = true;
  bool Parted_ = false;
  bool Reference_Ended_ = false;
  bool Program_Ended_ = false;
  Side Reference_, Program_;
};

}  // namespace

engine::Difference Lockstep_Difference(int reference, int program, const engine::Dialogue_Input& input,
                                       std::uint64_t max_rows) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return {};
  pid_t child = Fork_Child();
  if (child == 0) {
    ::close(p[0]);
    ::signal(SIGPIPE, SIG_DFL);
    try {
      Pipe_Writer writer(p[1], max_rows);
      engine::Run_Program(reference, input, writer);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(p[1]);
  if (child < 0) {
    ::close(p[0]);
    return {};
  }
  auto lockstep = std::make_unique<Lockstep>(p[0], max_rows);
  engine::Run_Program(program, input, *lockstep);
  engine::Difference d = lockstep->Finish();
  ::close(p[0]);
  ::kill(child, SIGKILL);
  // The reference's side is whole only if its run ended well or was still
  // going when it was stopped here.
  int status = Reap_Child(child);
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return {};
  return d;
}

}  // namespace compare
