// quorvel-compare: runs test dialogues through all sixteen programs in one
// process and shows which variants each dialogue tells apart from the
// reference. See doc/quorvel-compare.1.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "compare/dialogue_list.hpp"
#include "compare/engine/shown_text.hpp"
#include "compare/html_report.hpp"
#include "compare/options.hpp"
#include "compare/record_writer.hpp"
#include "compare/session.hpp"
#include "compare/standard_streams.hpp"
#include "compare/stop_signals.hpp"
#include "compare/workers.hpp"

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "0"
#endif

namespace {

void Say(const std::string& line) {
  const char* p = line.data();
  std::size_t n = line.size();
  while (n > 0) {
    ssize_t done = ::write(2, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    p += done;
    n -= static_cast<std::size_t>(done);
  }
}

// The trouble line of a failed write to standard output; status 2.
int Cannot_Write() {
  Say(compare::Trouble_Line(std::string("standard output: ") + std::strerror(compare::Write_Error())));
  return 2;
}

int Run(int argc, char** argv) {
  using namespace compare;
  Options o = Parse_Options(argc, argv);
  if (!o.Usage_Error.empty()) {
    Say(Trouble_Line(o.Usage_Error));
    return 2;
  }
  if (o.Help || o.Version) {
    bool ok =
        Write_Record(o.Help ? std::string(Usage_Text) : std::string("quorvel-compare ") + QUORVEL_VERSION + "\n") &&
        Flush_Records();
    return ok ? 0 : Cannot_Write();
  }
  if (o.Operands.empty()) {
    Say(Trouble_Line("no dialogue given (try --help)"));
    return 2;
  }
  Dialogue_List list;
  for (Operand& op : o.Operands) {
    if (op.Inline) {
      list.Add_Text(std::move(op.Text));
    } else {
      list.Add_Path(std::move(op.Text));
    }
  }
  list.Read_Streams();
  o.Report.Name_Width = std::clamp<std::size_t>(list.Widest_Name(&Display_Width), 8, 48);

  Html_Page page;
  if (o.Html) {
    std::string error;
    if (!page.Load(argv[0], error)) {
      Say(Trouble_Line(error));
      return 2;
    }
  }
  Summary summary;
  std::string record;
  Report_Head(o.Report, record);
  if (o.Html) record = std::string(page.Before()) + Html_Head(record);
  if (!Write_Record(record)) return Cannot_Write();
  if (o.Show) o.Report.Explain = true;  // each dialogue's record under its outputs
  Session session(o.Report, o.Diff_Program >= 0);
  if (o.Html) session.Write_Html_Entries();
  Deliver deliver = [&](const Message& m) {
    if (m.Trouble) {
      Say(m.Err);
      ++summary.Troubles;
    }
    if (m.Dialogue) {
      ++summary.Dialogues;
      summary.Told_Apart |= m.Told_Apart;
      summary.Reference_Failed_Early += m.Reference_Failed_Early ? 1 : 0;
    }
    return m.Out.empty() || Write_Record(m.Out);
  };
  Warn warn = [](const std::string& line) { Say(Trouble_Line(line)); };
  int jobs = o.Jobs;
  if (jobs == 0) {
    long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    jobs = cpus < 1 ? 1 : cpus > 8 ? 8 : static_cast<int>(cpus);
  }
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
  if (Write_Error() != 0) return Cannot_Write();
  for (const std::string& line : list.Changed_Folders()) {
    Say(Trouble_Line(Shown(line)));
    ++summary.Troubles;
  }
  record.clear();
  Report_Summary(o.Report, summary, record);
  if (o.Html) record = Html_Summary(record) + std::string(page.After());
  if (!Write_Record(record) || !Flush_Records()) return Cannot_Write();
  return summary.Exit_Status();
}

}  // namespace

int main(int argc, char** argv) {
  compare::Open_Standard_Streams();
  compare::Install_Stop_Handlers();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    compare::Flush_Records();
    Say("quorvel-compare: out of memory\n");
  } catch (const std::exception& e) {
    compare::Flush_Records();
    Say(std::string("quorvel-compare: ") + e.what() + "\n");
  }
  return 2;
}
