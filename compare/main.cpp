// quorvel-compare: runs test dialogues through all sixteen programs in one
// process and shows which variants each dialogue tells apart from the
// reference. See doc/quorvel-compare.1.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "compare/dialogue_list.hpp"
#include "compare/options.hpp"
#include "compare/record_writer.hpp"
#include "compare/session.hpp"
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
    if (done <= 0) return;
    p += done;
    n -= static_cast<std::size_t>(done);
  }
}

int Run(int argc, char** argv) {
  using namespace compare;
  Options o = Parse_Options(argc, argv);
  if (o.Help) {
    std::fputs(Usage_Text, stdout);
    return 0;
  }
  if (o.Version) {
    std::printf("quorvel-compare %s\n", QUORVEL_VERSION);
    return 0;
  }
  Summary summary;
  for (const std::string& t : o.Troubles) {
    Say(Trouble_Line(t));
    ++summary.Troubles;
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
  o.Report.Name_Width = std::clamp<std::size_t>(list.Longest_Name(), 8, 48);

  std::string record;
  Report_Head(o.Report, record);
  Write_Record(record);
  Session session(o.Report);
  Deliver deliver = [&](const Message& m) {
    if (m.Trouble) {
      Say(m.Err);
      ++summary.Troubles;
    }
    if (m.Dialogue) {
      ++summary.Dialogues;
      summary.Told_Apart |= m.Told_Apart;
    }
    return m.Out.empty() || Write_Record(m.Out);
  };
  int jobs = o.Jobs;
  if (jobs == 0) {
    long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    jobs = cpus < 1 ? 1 : cpus > 8 ? 8 : static_cast<int>(cpus);
  }
  if (o.Show) {
    list.For_Each([&](const Dialogue_Item& item) {
      Message m;
      session.Show(item, m);
      deliver(m);
    });
  } else if (jobs <= 1) {
    Judge_Here(list, session, deliver);
  } else if (!Judge_In_Workers(list, session, jobs, deliver)) {
    Say(Trouble_Line("a worker process failed"));
    ++summary.Troubles;
  }
  record.clear();
  Report_Summary(o.Report, summary, record);
  if (!Write_Record(record) || !Flush_Records()) {
    Say(Trouble_Line("standard output: cannot write"));
    return 2;
  }
  return summary.Exit_Status();
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
