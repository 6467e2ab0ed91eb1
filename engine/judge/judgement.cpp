#include "engine/judge/judgement.hpp"

#include <algorithm>

namespace engine {

namespace {

std::uint64_t Line_Ends(std::string_view bytes) {
  return static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The lines of a and b around position at, where they part (at is past
// their common part). False when a line runs on past what is kept of an
// output that goes on, so that its text cannot be shown from what is kept.
bool Lines_Around(std::string_view a, std::uint64_t a_bytes, std::string_view b, std::uint64_t b_bytes, std::size_t at,
                  Difference& d) {
  std::size_t start = 0;
  if (at > 0) {
    std::size_t before = a.rfind('\n', at - 1);
    if (before != std::string_view::npos) start = before + 1;
  }
  if (at - start > Shown_Before) {
    start = at - Shown_Before;
    d.Cut_Before = true;
  }
  auto take = [&](std::string_view text, std::uint64_t bytes, std::string& out, bool& cut) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t stop = std::min(end, start + Shown_Line);
    out = std::string(text.substr(start, stop - start));
    cut = stop < end;
    // The line reaches the end of the kept bytes while the output goes on.
    return !(stop == text.size() && bytes > text.size());
  };
  bool whole_a = take(a, a_bytes, d.Reference_Text, d.Reference_Cut_After);
  bool whole_b = take(b, b_bytes, d.Program_Text, d.Program_Cut_After);
  return whole_a && whole_b;
}

}  // namespace

Verdict Verdict_Of(const Run_Facts& ref, const Run_Facts& run, bool same_output, bool strict) {
  Verdict v;
  v.Run = run;
  v.Output_Differs = ref.Cut() != run.Cut() || ref.Bytes != run.Bytes || !same_output;
  v.Ending_Differs =
      !ref.Cut() && !run.Cut() && (ref.End.Kind != run.End.Kind || ref.End.Exit_Status != run.End.Exit_Status);
  v.Place_Differs = strict && ref.End.Kind == Ending::Check_Error && run.End.Kind == Ending::Check_Error &&
                    ref.End.Place != run.End.Place;
  v.Agrees = !v.Output_Differs && !v.Ending_Differs && !v.Place_Differs;
  return v;
}

void Group_Results(Judgement& j, bool strict) {
  const int reference = Reference_Program();
  auto same = [&](int a, int b) {
    if (a == reference) return j.Programs[b].Agrees;
    if (b == reference) return j.Programs[a].Agrees;
    const Run_Facts& x = j.Programs[a].Run;
    const Run_Facts& y = j.Programs[b].Run;
    return Verdict_Of(x, y, x.Output_Digest == y.Output_Digest, strict).Agrees;
  };
  for (int k = 0; k < Program_Count; ++k) {
    j.Group[k] = static_cast<std::uint8_t>(k);
    for (int i = 0; i < k; ++i) {
      if (j.Group[i] == i && same(i, k)) {
        j.Group[k] = static_cast<std::uint8_t>(i);
        break;
      }
    }
  }
}

Difference First_Difference(std::string_view a, std::uint64_t a_bytes, std::string_view b, std::uint64_t b_bytes) {
  std::size_t common = std::min(a.size(), b.size());
  std::size_t at = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin()).first - a.begin());
  Difference d;
  const bool shorter_ends_here = at == common && common == std::min(a_bytes, b_bytes);
  if (at == common && !shorter_ends_here) {
    d.What = Difference::Kind::Beyond_Prefix;
    d.Line = Line_Ends(a.substr(0, common));
    return d;
  }
  d.Line = Line_Ends(a.substr(0, at));
  if (at == common && (at == 0 || a[at - 1] == '\n')) {
    // One output ends at a line end where the other goes on.
    d.What = b_bytes < a_bytes ? Difference::Kind::Output_Ends : Difference::Kind::Output_Goes_On;
    return d;
  }
  d.What = Difference::Kind::Line;
  ++d.Line;
  if (!Lines_Around(a, a_bytes, b, b_bytes, at, d)) {
    // A line runs past the kept bytes.
    d = Difference{};
    d.What = Difference::Kind::Beyond_Prefix;
    d.Line = Line_Ends(a.substr(0, at));
  }
  return d;
}

}  // namespace engine
