// The search's view of the programs: the verdicts of the judge, and the
// reference's output as a tester reads it.
#include <algorithm>
#include <cmath>

#include "engine/judge/row_limit.hpp"
#include "engine/search/detail/search_parts.hpp"

namespace engine::detail {

namespace {

std::uint64_t Search_Rows(std::uint64_t report_rows) {
  return report_rows == 0 ? Search_Max_Rows : std::min(report_rows, Search_Max_Rows);
}

// Keeps the start of an output and the text after its last line end.
class Output_Keeper final : public Output_Watcher {
 public:
  Output_Keeper(Black_Box::Output& out, std::uint64_t max_rows) : Out_(out), Limit_(max_rows) {}
  void Take(std::string_view bytes) override {
    bytes = bytes.substr(0, Limit_.Allowed(bytes));
    const std::size_t room = Black_Box::Output::Kept - std::min(Black_Box::Output::Kept, Out_.Start.size());
    Out_.Start.append(bytes.substr(0, room));
    const std::size_t end = bytes.rfind('\n');
    if (end != std::string_view::npos) {
      Out_.Waiting_At.clear();
      bytes.remove_prefix(end + 1);
    }
    Out_.Waiting_At.append(bytes.substr(0, 200 - std::min<std::size_t>(200, Out_.Waiting_At.size())));
    if (Limit_.Cut()) throw Run_Cut{};
  }

 private:
  Black_Box::Output& Out_;
  Row_Limit Limit_;
};

// The magnitude of the number a line begins with, 0 when none.
double Magnitude(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  if (line[i] == '+' || line[i] == '-') ++i;
  double v = 0;
  int exponent = 0;
  bool point = false;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      if (point) --exponent;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (i + 1 < line.size() && (line[i] == 'e' || line[i] == 'E')) {
    const int e = std::atoi(line.c_str() + i + 1);
    exponent += std::clamp(e, -400, 400);
  }
  return v * std::pow(10.0, exponent);
}

}  // namespace

std::string Draft::Text() const {
  std::string t;
  for (const std::string& line : Lines) {
    t += line;
    t += '\n';
  }
  if (Open_End && !t.empty()) t.pop_back();
  return t;
}

std::size_t Draft::Bytes() const {
  std::size_t n = 0;
  for (const std::string& line : Lines) n += line.size() + 1;
  return Open_End && n > 0 ? n - 1 : n;
}

bool Simpler(const Draft& a, const Draft& b) {
  if (a.Lines.size() != b.Lines.size()) return a.Lines.size() < b.Lines.size();
  if (a.Bytes() != b.Bytes()) return a.Bytes() < b.Bytes();
  double ma = 0, mb = 0;
  for (const std::string& line : a.Lines) ma += Magnitude(line);
  for (const std::string& line : b.Lines) mb += Magnitude(line);
  return ma < mb;
}

Black_Box::Black_Box(std::uint64_t max_rows, bool strict)
    : Report_Max_Rows_(max_rows), Judge_({Search_Rows(max_rows), strict, false}) {}

Sight Black_Box::Look(const Draft& d) {
  const std::string text = d.Text();
  Judge_.Run({text, -1}, Judgement_);
  ++Judged_;
  Sight s;
  s.Groups = Pack_Groups(Judgement_);
  const int reference = Reference_Program();
  bool any_cut = false;
  for (int k = 0; k < Program_Count; ++k) {
    if (!Judgement_.Programs[k].Agrees && k != reference)
      s.Told_Apart = static_cast<Program_Set>(s.Told_Apart | (1U << k));
    any_cut = any_cut || Judgement_.Programs[k].Run.Cut();
  }
  // With the report's own row limit the verdicts are the report's. With a
  // lower one, a reference that ended before it has the same output, and a
  // variant cut at it wrote more rows than the reference under any limit;
  // with none, every run must end.
  if (Search_Rows(Report_Max_Rows_) == Report_Max_Rows_) {
    s.Usable = true;
  } else if (Report_Max_Rows_ == 0) {
    s.Usable = !any_cut;
  } else {
    s.Usable = !Judgement_.Reference.Cut();
  }
  return s;
}

Black_Box::Output Black_Box::Reference_Output(const Draft& d) {
  Output out;
  const std::string text = d.Text();
  Output_Keeper keeper(out, Search_Rows(Report_Max_Rows_));
  Run_Program(Reference_Program(), {text, -1}, keeper);
  return out;
}

}  // namespace engine::detail
