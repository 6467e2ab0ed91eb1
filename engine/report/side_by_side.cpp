/*
 * Builds the --diff view. View_Of runs the reference and one variant again on the same dialogue,
 * each through a Line_Window that keeps only the lines near the first difference j recorded, and
 * pairs those lines up. Side_By_Side then prints the pairs as two fixed-width columns, with a
 * caret under the parting column when both outputs have the focus line, and each run's ending
 * last. A Side_View left at its defaults prints as "the same output".
 */
#include "engine/report/side_by_side.hpp"

#include <algorithm>
#include <vector>

#include "engine/judge/row_limit.hpp"
#include "engine/report/report.hpp"
#include "engine/report/shown_text.hpp"

namespace engine {

namespace {

// Keeps the lines From to To (counted from 1) of an output, under the row
// limit, and stops the run after them.
class Line_Window final : public Output_Watcher {
 public:
  Line_Window(std::uint64_t from, std::uint64_t to, std::uint64_t max_rows) : From_(from), To_(to), Limit_(max_rows) {}

  // A line may arrive over several calls, so bytes are appended to the last kept line until a line
  // end is seen. Only the prefix the row limit allows is processed.
  void Take(std::string_view bytes) override {
    bytes = bytes.substr(0, Limit_.Allowed(bytes));
    while (!bytes.empty()) {
      std::size_t end = std::min(bytes.find('\n'), bytes.size());
      if (Number_ >= From_) {
        // One entry is added when a line numbered From or later begins, so Lines_[n - From_] is
        // always line n.
        if (Lines_.size() < Number_ - From_ + 1) Lines_.emplace_back();
        View_Line& line = Lines_.back();
        // Bytes beyond Kept_Line are dropped, and Cut records that the line was longer.
        std::size_t take = std::min(end, Kept_Line - line.Text.size());
        line.Text.append(bytes.substr(0, take));
        line.Cut = line.Cut || take < end;
      }
      if (end == bytes.size()) break;
      bytes.remove_prefix(end + 1);
      // Throwing once line To_ is finished stops the run, because no later output is shown.
      if (++Number_ > To_) throw Run_Cut{};
    }
    // The run is also stopped when the row limit has cut its output.
    if (Limit_.Cut()) throw Run_Cut{};
  }

  // Line n, or none when the output ended before it.
  const View_Line* At(std::uint64_t n) const {
    if (n < From_ || n - From_ >= Lines_.size()) return nullptr;
    return &Lines_[n - From_];
  }

 private:
  std::uint64_t From_, To_;
  std::uint64_t Number_ = 1;  // of the line being written
  Row_Limit Limit_;
  std::vector<View_Line> Lines_;
};

// The part of a line from column shift that fits a side, as shown.
std::string Fit(const View_Line& line, std::size_t shift) {
  if (!line.Present) return "";
  std::string_view text = line.Text;
  // A line shown from a shift starts with an ellipsis, which takes one of the Side_Width columns.
  std::string shown = shift > 0 ? Ellipsis : "";
  std::size_t room = Side_Width - (shift > 0 ? 1 : 0);
  std::string_view part = shift < text.size() ? text.substr(shift) : std::string_view{};
  // One byte more than the room is taken to learn whether the line overflows. If it does, or if it
  // was cut when kept, only room - 1 bytes are kept so the closing ellipsis fits. Width is
  // measured on the shown text, so an escape counts as four columns.
  std::string body = Shown(part.substr(0, room + 1));
  bool longer = Display_Width(body) > room || line.Cut;
  if (longer) body = Shown(part.substr(0, room - 1));
  shown += body;
  if (longer) shown += Ellipsis;
  return shown;
}

void Row(std::string& out, std::string_view lead, const std::string& left, const std::string& right) {
  out += lead;
  out += left;
  std::size_t width = Display_Width(left);
  // The left side is padded by display width, not bytes, so wide or multi-byte characters keep the
  // separator aligned. Trailing spaces are then trimmed, so an empty right side leaves none.
  if (width < Side_Width) out.append(Side_Width - width, ' ');
  out += " |  ";
  out += right;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += '\n';
}

std::string Number_Lead(char mark, std::uint64_t n) {
  std::string number = std::to_string(n);
  std::string lead(1, mark);
  if (number.size() < 5) lead.append(5 - number.size(), ' ');
  return lead + number + "  ";
}

}  // namespace

Side_View View_Of(const Dialogue_Input& input, const Judgement& j, int program, std::uint64_t max_rows) {
  const Verdict& v = j.Programs[program];
  Side_View view;
  if (!v.Output_Differs) return view;
  view.Same_Output = false;
  // The first line that differs, or that only one output has.
  const Difference& d = v.First;
  // A Line difference names the differing line itself; any other kind points at the line after
  // d.Line.
  view.Focus = d.What == Difference::Kind::Line ? d.Line : d.Line + 1;
  view.From = view.Focus > Context_Lines ? view.Focus - Context_Lines : 1;
  const std::uint64_t to = view.Focus + Context_Lines;
  Line_Window ref(view.From, to, max_rows), var(view.From, to, max_rows);
  Run_Program(Reference_Program(), input, ref);
  Run_Program(program, input, var);
  for (std::uint64_t n = view.From; n <= to; ++n) {
    // After the focus, the loop stops as soon as neither output has a line. Lines up to the focus
    // are kept even when absent, with the missing side left blank.
    if (ref.At(n) == nullptr && var.At(n) == nullptr && n > view.Focus) break;
    view.Lines.push_back(
        {ref.At(n) != nullptr ? *ref.At(n) : View_Line{}, var.At(n) != nullptr ? *var.At(n) : View_Line{}});
    // Both a copied line and the blank View_Line{} start with Present true, so absence has to be
    // set explicitly.
    view.Lines.back()[0].Present = ref.At(n) != nullptr;
    view.Lines.back()[1].Present = var.At(n) != nullptr;
  }
  const View_Line* a = ref.At(view.Focus);
  const View_Line* b = var.At(view.Focus);
  if (a != nullptr && b != nullptr) {
    // The part of each focus line between their common start and common end.
    const std::string &x = a->Text, &y = b->Text;
    const std::size_t common = std::min(x.size(), y.size());
    std::size_t start = 0;
    while (start < common && x[start] == y[start]) ++start;
    std::size_t tail = 0;
    while (tail < common - start && x[x.size() - 1 - tail] == y[y.size() - 1 - tail]) ++tail;
    view.Both_At_Focus = true;
    view.Column = start;
    view.Reference_Differs_To = x.size() - tail;
    view.Program_Differs_To = y.size() - tail;
  }
  return view;
}

void Side_By_Side(std::string_view name, const Side_View& view, const Judgement& j, int program, std::uint64_t max_rows,
                  std::string& out) {
  const Verdict& v = j.Programs[program];
  out += "==> " + Shown_For_Terminal(name) + " <==\n";
  std::string left = std::string(Program_Code(Reference_Program())) + " (reference)";
  std::string right(Program_Code(program));
  if (view.Same_Output) {
    Row(out, "        ", left, right);
    Row(out, "  out   ", "the same output", "the same output");
  } else {
    const std::size_t column = view.Column;
    // When the parting column falls near or past the right edge, the focus line is shown from a
    // shift that puts that column about mid-side: column 60 gives shift 35.
    const std::size_t shift = column + 4 < Side_Width ? 0 : column - Side_Width / 2;
    Row(out, "  line  ", left, right);
    std::uint64_t n = view.From;
    for (const auto& line : view.Lines) {
      // Only the line where the outputs part is shown from the shift.
      const std::size_t from_column = n == view.Focus ? shift : 0;
      Row(out, Number_Lead(n == view.Focus ? '>' : ' ', n), Fit(line[0], from_column), Fit(line[1], from_column));
      if (n == view.Focus && view.Both_At_Focus) {
        // The caret sits under the parting column: column - shift, plus one for the leading
        // ellipsis. Column 60 with shift 35 puts it at position 26.
        std::string caret(column - shift + (shift > 0 ? 1 : 0), ' ');
        caret += '^';
        Row(out, "        ", caret, caret);
      }
      ++n;
    }
  }
  // The endings row is printed in both branches, under the same output or under the lines.
  Row(out, "  ends  ", Run_Ending_Text(j.Reference.End, max_rows), Run_Ending_Text(v.Run.End, max_rows));
}

}  // namespace engine
