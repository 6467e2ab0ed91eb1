#include "compare/session.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "compare/output_record.hpp"
#include "compare/record_writer.hpp"

namespace compare {

namespace {

// A dialogue file up to this size is read once and judged from memory.
constexpr std::size_t Small_File = 1 << 16;
char File_Bytes[Small_File + 1];

void Fail(Message& m, std::string_view name, int error) {
  m.Trouble = true;
  m.Err = Trouble_Line(Shown(name) + ": " + std::strerror(error));
}

}  // namespace

std::string Trouble_Line(std::string_view text) { return "quorvel-compare: " + std::string(text) + "\n"; }

Session::Session(const Report_Options& options)
    : Options_(options), Judge_({options.Max_Rows, options.Strict, options.Explain || options.Form != Format::Text}) {}

void Session::Close() {
  if (Open_Fd_ >= 0) ::close(Open_Fd_);
  Open_Fd_ = -1;
}

bool Session::Open(const Dialogue_Item& item, Dialogue_Input& input, Message& m) {
  Close();
  switch (item.What) {
    case Dialogue_Item::Kind::Text: input.Bytes = item.Text; return true;
    case Dialogue_Item::Kind::Trouble:
      m.Trouble = true;
      m.Err = Trouble_Line(Shown(item.Message));
      return false;
    case Dialogue_Item::Kind::Spooled: {
      // A file description of its own: other workers read the same spool.
      std::string self = "/proc/self/fd/" + std::to_string(item.Fd);
      Open_Fd_ = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
      input.Fd = Open_Fd_ >= 0 ? Open_Fd_ : item.Fd;
      return true;
    }
    case Dialogue_Item::Kind::File: break;
  }
  Open_Fd_ = ::open(item.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Open_Fd_ < 0) {
    Fail(m, item.Name, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(Open_Fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(m, item.Name, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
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
    input.Bytes = std::string_view(File_Bytes, got);
    Close();
  } else {
    input.Fd = Open_Fd_;  // read again from its start by every run
  }
  return true;
}

void Session::Process(const Dialogue_Item& item, Message& m) {
  Dialogue_Input input;
  if (!Open(item, input, m)) return;
  Judge_.Run(input, Judgement_);
  Close();
  m.Dialogue = true;
  m.Told_Apart = Told_Apart(Judgement_);
  Report_Dialogue(Options_, item.Name, Judgement_, m.Out);
}

void Session::Show(const Dialogue_Item& item, Message& m) {
  Dialogue_Input input;
  if (!Open(item, input, m)) return;
  Write_Bytes("==> " + Shown(item.Name) + " <==\n");
  for (int k = 0; k < Program_Count; ++k) {
    std::string head = "--- ";
    head += Program_Name(k);
    if (k == Reference_Program()) head += " (reference)";
    head += '\n';
    Write_Bytes(head);
    Output_Relay relay(&Write_Bytes, Options_.Max_Rows);
    Run_Ending e = Run_Program(k, input, relay);
    std::string tail = relay.Ended_With_Line_End() ? "" : "\n";
    tail += "--- ";
    tail += Program_Name(k);
    tail += ": ";
    if (e.Kind == Ending::Cut) {
      tail += "cut after " + std::to_string(Options_.Max_Rows) + " rows\n";
    } else {
      tail += Ending_Name(e.Kind);
      if (e.Kind == Ending::Check_Error) tail += " at line " + std::to_string(e.Place);
      tail += ", exit status " + std::to_string(e.Exit_Status) + "\n";
    }
    Write_Bytes(tail);
  }
  Judge_.Run(input, Judgement_);
  Close();
  m.Dialogue = true;
  m.Told_Apart = Told_Apart(Judgement_);
  Report_Options text = Options_;
  text.Form = Format::Text;
  text.Explain = true;
  Report_Dialogue(text, item.Name, Judgement_, m.Out);
}

}  // namespace compare
