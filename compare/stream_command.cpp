/*
 * Runs the --stream command by reading standard input in 64 KiB chunks, splitting it at newlines
 * and numbering each line from 1. Each line becomes an order (its 8-byte number, then its bytes)
 * that Line_Judge answers, either here or in worker processes through Worker_Pool. Every answer
 * passes through one deliver callback, which adds it to the summary and writes its record. Before
 * each read that could wait, all queued answers are delivered and flushed. The JSON head is
 * written before any line is read and the summary after the input ends, unless a write failed.
 */
#include "compare/stream_command.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "compare/judge.hpp"
#include "compare/record_writer.hpp"
#include "compare/session.hpp"
#include "compare/stream_request.hpp"
#include "compare/wait_ready.hpp"
#include "compare/workers.hpp"
#include "engine/report/report.hpp"
#include "engine/report/stream_record.hpp"

namespace compare {

namespace {

// A line as an order: its number, then its bytes.
std::string Order_Of(std::uint64_t number, std::string_view line) {
  std::string order(sizeof number, '\0');
  std::memcpy(order.data(), &number, sizeof number);
  order += line;
  return order;
}

// Answers lines: judges the dialogue a line gives under its settings, with
// a judge made again only when the settings change.
class Line_Judge {
 public:
  explicit Line_Judge(const Stream_Settings& defaults) : Defaults_(defaults) {}

  // Request fields left out keep the command line's values, because r.Settings is set to Defaults_
  // before the line is parsed. A line that cannot be parsed gets an error record carrying r.Id
  // (still "null" unless the id was read) and counts as trouble, not as a dialogue.
  void Answer(const std::string& order, Message& m) {
    std::uint64_t number = 0;
    std::memcpy(&number, order.data(), sizeof number);
    Stream_Request r;
    r.Settings = Defaults_;
    std::string error;
    if (!Parse_Request(std::string_view(order).substr(sizeof number), r, error)) {
      engine::Stream_Error(r.Id, number, error, m.Out);
      m.Trouble = true;
      return;
    }
    // Consecutive lines with the same settings share one judge. Under workers, each forked process
    // rebuilds the judge in its own copy of this object.
    if (!Judge_ || r.Settings != Current_) {
      Current_ = r.Settings;
      Judge_.emplace(engine::Judge_Options{Current_.Max_Rows, Current_.Strict, Current_.Explain});
    }
    // Judgement_ is reused from line to line and holds only the last line's result.
    Judge_->Run({r.Dialogue, -1}, Judgement_);
    m.Dialogue = true;
    m.Told_Apart = engine::Told_Apart(Judgement_);
    m.Reference_Failed_Early = engine::Reference_Failed_Early(Judgement_);
    engine::Stream_Record(r.Id, Judgement_, Current_.Explain, m.Out);
  }

 private:
  Stream_Settings Defaults_;
  Stream_Settings Current_;
  std::optional<Judge> Judge_;
  engine::Judgement Judgement_;
};

// Whether standard input has bytes to read now (or its end).
bool Input_Ready() {
  // A timeout of 0 makes poll return at once. End of input and errors also report the descriptor
  // as ready, so the read that follows sees them.
  pollfd p{};
  p.fd = 0;
  p.events = POLLIN;
  return ::poll(&p, 1, 0) > 0;
}

}  // namespace

int Run_Stream(const Options& o) {
  Stream_Settings defaults{o.Report.Max_Rows, o.Report.Strict, o.Report.Explain};
  Line_Judge judge(defaults);
  engine::Summary summary;
  // Returns Write_Record's result; false makes give or too_long return false, which stops the
  // reading.
  Deliver deliver = [&](const Message& m) {
    if (m.Dialogue) ++summary.Dialogues;
    if (m.Trouble) ++summary.Troubles;
    if (m.Reference_Failed_Early) ++summary.Reference_Failed_Early;
    summary.Told_Apart |= m.Told_Apart;
    return Write_Record(m.Out);
  };
  // The third callback reports pool trouble, such as workers that failed to start or ended early,
  // as a trouble line.
  Worker_Pool pool([&](const std::string& order, Message& m) { judge.Answer(order, m); }, deliver,
                   [](const std::string& line) { Say(Trouble_Line(line)); });
  const int jobs = Worker_Count(o.Jobs);
  if (jobs > 1) pool.Start(jobs);
  auto give = [&](std::uint64_t number, std::string_view line) {
    const std::string order = Order_Of(number, line);
    // With workers, the order only joins the pool's queue. Without them it is judged and written
    // at once, which keeps the records in line order.
    if (jobs > 1) return pool.Give(order);
    Message m;
    judge.Answer(order, m);
    return deliver(m);
  };
  auto too_long = [&](std::uint64_t number) {
    Message m;
    m.Trouble = true;
    // The id is reported as null because the line was never kept, so its id was never read.
    engine::Stream_Error("null", number, "a line longer than " + std::to_string(Longest_Line) + " bytes", m.Out);
    // Under workers, the error message is queued behind the lines before it, so it still goes out
    // in its line's place.
    return jobs > 1 ? pool.Give_Answer(std::move(m)) : deliver(m);
  };

  std::string record;
  engine::Report_Options head = o.Report;
  // Only the head's format is changed to JSON; the same head is later passed to Report_Summary.
  head.Form = engine::Format::Json;
  engine::Report_Head(head, record);
  if (!Write_Record(record) || !Flush_Records()) return Say_Cannot_Write();

  // A static buffer keeps the 64 KiB off the stack.
  static char chunk[1 << 16];
  std::string line;
  std::uint64_t number = 0;
  bool skipping = false;  // the rest of a line too long to keep
  bool going = true;
  int read_error = 0;
  for (;;) {
    // Every answer goes out before the tool waits for more input.
    if (!Input_Ready() && (!pool.Finish() || !Flush_Records())) {
      going = false;
      break;
    }
    const ssize_t got = ::read(0, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // On a non-blocking standard input, Wait_Ready waits until it is ready; if that wait fails,
    // errno is kept as a read error.
    if (got < 0 && Would_Block(errno) && Wait_Ready(0, true)) continue;
    if (got < 0) read_error = errno;
    // A result of 0 is the end of input.
    if (got <= 0) break;
    std::string_view in(chunk, static_cast<std::size_t>(got));
    while (going && !in.empty()) {
      const std::size_t end = in.find('\n');
      const std::string_view piece = in.substr(0, end);
      // Up to Longest_Line bytes are kept. Once the kept bytes plus this piece would exceed it,
      // the buffer is freed and later pieces are dropped until the next newline. A line of
      // 1,048,577 bytes therefore ends in too_long.
      if (!skipping && line.size() + piece.size() > Longest_Line) {
        skipping = true;
        line.clear();
        line.shrink_to_fit();
      }
      if (!skipping) line += piece;
      // No newline is left in this chunk: the piece waits for the next read.
      if (end == std::string_view::npos) break;
      in.remove_prefix(end + 1);
      ++number;
      // An empty line still takes a number and reaches Parse_Request, which answers it with "an
      // empty line".
      going = skipping ? too_long(number) : give(number, line);
      skipping = false;
      line.clear();
    }
    if (!going) break;
  }
  // Input that ends without a newline still gives one final line, even one that was being skipped.
  if (going && (skipping || !line.empty())) {
    // The last line, without a line end.
    ++number;
    going = skipping ? too_long(number) : give(number, line);
  }
  // Delivers the answers still queued; false here means a record could not be written.
  if (going) going = pool.Finish();
  // A read error is reported only after every answer is out, and it is counted as trouble so the
  // exit status reflects it.
  if (read_error != 0) {
    Say(Trouble_Line(std::string("standard input: ") + std::strerror(read_error)));
    ++summary.Troubles;
  }
  record.clear();
  if (going) engine::Report_Summary(head, summary, record);
  // A failure from any earlier write also ends here, because going is false, and in that case no
  // summary is written.
  if (!going || !Write_Record(record) || !Flush_Records()) return Say_Cannot_Write();
  return summary.Exit_Status();
}

}  // namespace compare
