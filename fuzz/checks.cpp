#include "checks.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "programs/deliverables.hpp"
#include "reference_reading.hpp"
#include "taxtable/taxtable.hpp"

namespace fuzz {

namespace {

namespace Text = taxtable::Message_Catalogue;

const char* Name_Of(reference::Outcome o) {
  switch (o) {
    case reference::Outcome::Number: return "a number";
    case reference::Outcome::Data_Error: return "Data_Error";
    case reference::Outcome::End_Error: return "End_Error";
  }
  return "?";
}

std::string Describe(reference::Reading r) {
  if (r.Result != reference::Outcome::Number) return Name_Of(r.Result);
  float f;
  std::memcpy(&f, &r.Bits, sizeof f);
  char text[64];
  std::snprintf(text, sizeof text, "%.9g (bits %08x)", static_cast<double>(f), r.Bits);
  return text;
}

void No_Output(std::string_view) {}

// The output of a dialogue run, cut off past a limit: a table may have two
// thousand million rows.
constexpr std::size_t Output_Limit = 1 << 18;
std::string Output;
struct Output_Cut_Off {};

void Keep_Output(std::string_view bytes) {
  Output.append(bytes);
  if (Output.size() > Output_Limit) throw Output_Cut_Off{};
}

enum class Run_End { Complete, Data_Error, End_Error, Check_Error, Cut_Off };

// Walks through a run's output along the dialogue's order of texts. The
// output of a run that did not complete may stop anywhere; whatever it holds
// up to there must still follow that order.
class Transcript {
 public:
  Transcript(std::string_view bytes, std::string_view out, bool complete)
      : Bytes_(bytes), Rest_(out), Complete_(complete) {}

  enum class Match { Taken, Other, Stopped };

  // Takes text if the output continues with it. Stopped: the output of an
  // unfinished run ends inside or just before it, and there is nothing more
  // to check.
  Match Try(std::string_view text) {
    if (Rest_.substr(0, text.size()) == text) {
      Rest_.remove_prefix(text.size());
      return Match::Taken;
    }
    if (!Complete_ && text.substr(0, Rest_.size()) == Rest_) return Match::Stopped;
    return Match::Other;
  }

  // The text must come next; false when the output stopped before it.
  bool Expect(std::string_view text, const char* what) {
    Match m = Try(text);
    if (m == Match::Other) Failed(std::string("expected ") + what);
    return m == Match::Taken;
  }

  // The next line, line end excluded; false when the output stopped.
  bool Line(std::string_view& line) {
    auto end = Rest_.find('\n');
    if (end == std::string_view::npos) {
      if (Complete_) Failed("a line without its line end");
      return false;
    }
    line = Rest_.substr(0, end);
    Rest_.remove_prefix(end + 1);
    return true;
  }

  bool At_End() const { return Rest_.empty(); }

  [[noreturn]] void Failed(const std::string& what) const {
    std::string context(Rest_.substr(0, 120));
    Fail(Bytes_, what + "; output from there: \"" + context + "\"");
  }

 private:
  std::string_view Bytes_;
  std::string_view Rest_;
  bool Complete_;
};

struct Input_Texts {
  std::string_view Prompt;
  std::string_view Error;
};

// Splits a row into its figures. Each figure is fixed-point with exactly two
// decimals (or Inf, -Inf, NaN) after its leading spaces; a figure too wide
// for its field follows the previous one without a space, so the figures are
// told apart by their two decimals. Empty when the row is not made of figures.
std::vector<std::string_view> Figures_Of(std::string_view row) {
  std::vector<std::string_view> figures;
  std::size_t i = 0;
  auto digit = [&](std::size_t k) { return k < row.size() && row[k] >= '0' && row[k] <= '9'; };
  while (i < row.size()) {
    while (i < row.size() && row[i] == ' ') ++i;
    std::size_t start = i;
    for (std::string_view word : {"Inf", "-Inf", "NaN"}) {
      if (row.substr(i, word.size()) == word) i += word.size();
    }
    if (i == start) {
      if (i < row.size() && row[i] == '-') ++i;
      if (!digit(i)) return {};
      while (digit(i)) ++i;
      if (i >= row.size() || row[i] != '.' || !digit(i + 1) || !digit(i + 2)) return {};
      i += 3;
    }
    figures.push_back(row.substr(start, i - start));
  }
  return figures;
}

void Check_Row(Transcript& t, const taxtable::Variant_Profile& p, std::string_view row, double& last_price) {
  using taxtable::Row_Layout_Kind;
  auto fields = Figures_Of(row);
  if (fields.size() != 3) t.Failed("a row of three figures: \"" + std::string(row) + "\"");
  if (fields[0] == "NaN") t.Failed("a price that is a number");
  if (p.Row_Layout == Row_Layout_Kind::Padded_Layout) {
    // The lead of seven spaces, then a price right-aligned in two
    // characters at least.
    constexpr std::string_view Padded_Lead = "       ";
    const std::size_t lead = Padded_Lead.size();
    if (row.substr(0, lead) != Padded_Lead || row.substr(lead, 2) == "  ")
      t.Failed("a padded row beginning with its lead: \"" + std::string(row) + "\"");
  } else {
    if (row.size() < Text::Column_Header.size())
      t.Failed("a row of at least 49 characters: \"" + std::string(row) + "\"");
    if (row.size() == Text::Column_Header.size()) {
      // Each figure ends under the last character of its column title (a
      // figure may fill its field, touching the one before it).
      const std::size_t ends[3] = {12, 29, 49};
      for (int i = 0; i < 3; ++i) {
        if (static_cast<std::size_t>(fields[i].data() + fields[i].size() - row.data()) != ends[i])
          t.Failed("figures right-aligned under the titles: \"" + std::string(row) + "\"");
      }
    }
  }
  // Prices never fall from one row to the next.
  std::string price(fields[0]);
  double value = std::strtod(price.c_str(), nullptr);
  if (value < last_price) t.Failed("prices that do not fall: \"" + std::string(row) + "\"");
  last_price = value;
}

void Check_Transcript(const taxtable::Deliverable& d, std::string_view bytes, std::string_view out, bool complete) {
  using namespace taxtable;
  const Variant_Profile& p = d.Profile;
  Transcript t(bytes, out, complete);
  if (!t.Expect("\n", "the opening empty line") || !t.Expect(Text::Input_Heading, "the input heading") ||
      !t.Expect("\n", "a line end") || !t.Expect(Text::Input_Underline, "the input underline") ||
      !t.Expect("\n", "a line end"))
    return;

  const Input_Texts inputs[4] = {
      {Text::First_Prompt, Text::First_Error},
      {Text::Last_Prompt, Text::Last_Error},
      {Text::Stride_Prompt, Text::Stride_Error},
      {Text::Tax_Prompt, p.Tax_Check == Tax_Check_Kind::Not_Negative ? Text::Tax_Negative_Error : Text::Tax_Error},
  };
  for (int input = 0; input < 4; ++input) {
    const auto& texts = inputs[input];
    std::string error_line = std::string(texts.Error) + "\n";
    if (!t.Expect(texts.Prompt, "the next prompt")) return;
    int prompts = 1, errors = 0, silent = 0;
    for (;;) {
      if (t.At_End()) {
        if (complete) t.Failed("more after a prompt");
        return;
      }
      auto m = t.Try(error_line);
      if (m == Transcript::Match::Stopped) return;
      if (m == Transcript::Match::Taken) {
        ++errors;
        ++prompts;
        if (!t.Expect(texts.Prompt, "the prompt again after its error line")) return;
        continue;
      }
      m = t.Try(texts.Prompt);
      if (m == Transcript::Match::Stopped) return;
      if (m == Transcript::Match::Taken) {
        ++silent;
        ++prompts;
        continue;
      }
      break;
    }
    // What the check policy allows.
    const bool quiet_zero_stride = input == 2 && p.Arithmetic == Arithmetic_Kind::Single_Precision &&
                                   p.Stride_Check == Stride_Check_Kind::Positive_Quiet_Zero;
    bool allowed = true;
    switch (p.Check_Policy) {
      case Check_Policy_Kind::No_Checks: allowed = prompts == 1; break;
      case Check_Policy_Kind::Retry_Once: allowed = prompts <= 2 && (silent == 0 || quiet_zero_stride); break;
      case Check_Policy_Kind::Reask_Silently: allowed = errors == 0; break;
      case Check_Policy_Kind::Reask_With_Message: allowed = silent == 0 || quiet_zero_stride; break;
    }
    if (input == 3 && p.Tax_Check == Tax_Check_Kind::Any_Value && prompts != 1) allowed = false;
    if (!allowed) t.Failed("prompts and error lines as the check policy allows");
  }

  std::string table_top = "\n" + std::string(Text::Table_Heading) + "\n" + std::string(Text::Table_Underline) + "\n" +
                          std::string(Text::Column_Header) + "\n" + std::string(Text::Column_Rule) + "\n";
  if (!t.Expect(table_top, "the table's headings")) return;
  std::string closing = std::string(Text::Closing_Line) + "\n";
  int rows = 0;
  double last_price = -HUGE_VAL;
  for (;;) {
    auto m = t.Try(closing);
    if (m == Transcript::Match::Stopped) return;
    if (m == Transcript::Match::Taken) break;
    std::string_view row;
    if (!t.Line(row)) return;
    ++rows;
    if (p.Canned_Table) continue;
    Check_Row(t, p, row, last_price);
  }
  if (p.Canned_Table && rows != 0 && rows != 6) t.Failed("no canned lines or six");
  if (!t.At_End()) t.Failed("nothing after the closing line");
}

}  // namespace

// Writes the input (escaped, shortened) and what went wrong, then aborts.
void Fail(std::string_view bytes, const std::string& what) {
  std::string shown;
  for (std::size_t i = 0; i < bytes.size() && i < 400; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 32 && c < 127 && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      shown += esc;
    }
  }
  if (bytes.size() > 400) shown += "...";
  std::fprintf(stderr, "FAILED CHECK: %s\ninput (%zu bytes): \"%s\"\n", what.c_str(), bytes.size(), shown.c_str());
  std::abort();
}

void Check_Reading(std::string_view bytes) {
  console::Discard_Output();
  console::Attach_Output(&No_Output);
  console::Attach_Input(bytes);
  reference::Reader ref(bytes);
  for (int n = 0;; ++n) {
    reference::Reading want = ref.Get();
    reference::Reading got{reference::Outcome::Number, 0};
    try {
      float f = console::Get();
      std::memcpy(&got.Bits, &f, sizeof f);
    } catch (const console::Data_Error&) {
      got.Result = reference::Outcome::Data_Error;
    } catch (const console::End_Error&) {
      got.Result = reference::Outcome::End_Error;
    }
    if (got.Result != want.Result || got.Bits != want.Bits) {
      Fail(bytes,
           "number " + std::to_string(n + 1) + " read as " + Describe(got) + ", reference reading " + Describe(want));
    }
    if (got.Result != reference::Outcome::Number) return;
    if (n % 2 == 1) {
      bool want_line = ref.Skip_Line();
      bool got_line = true;
      try {
        console::Skip_Line();
      } catch (const console::End_Error&) {
        got_line = false;
      }
      if (got_line != want_line) {
        Fail(bytes, std::string("Skip_Line after number ") + std::to_string(n + 1) +
                        (got_line ? " completed" : " met End_Error") + ", the reference says otherwise");
      }
      if (!got_line) return;
    }
  }
}

void Check_Dialogue(const taxtable::Deliverable& d, std::string_view bytes) {
  console::Discard_Output();
  Output.clear();
  console::Attach_Output(&Keep_Output);
  console::Attach_Input(bytes);
  Run_End end = Run_End::Complete;
  int check_line = 0;
  try {
    try {
      taxtable::Run_Dialogue(d.Profile);
    } catch (const console::Data_Error&) {
      end = Run_End::Data_Error;
    } catch (const console::End_Error&) {
      end = Run_End::End_Error;
    } catch (const console::Check_Error& e) {
      end = Run_End::Check_Error;
      check_line = d.Places.Line_Of(static_cast<taxtable::Conversion>(e.Conversion));
    }
    // What was written stays written, as the program frame delivers it.
    console::Flush();
  } catch (const Output_Cut_Off&) {
    end = Run_End::Cut_Off;
    console::Discard_Output();
  }
  Check_Run(d, bytes, Output, end == Run_End::Complete, end == Run_End::Check_Error, check_line);
}

void Check_Run(const taxtable::Deliverable& d, std::string_view bytes, std::string_view out, bool complete,
               bool check_error, int check_line) {
  if (check_error) {
    if (check_line == 0)
      Fail(bytes, "a Check_Error naming line " + std::to_string(check_line) + ", no conversion of the program");
  }
  Check_Transcript(d, bytes, out, complete);
}

const taxtable::Deliverable* Find_Deliverable(std::string_view name) {
  for (const auto& d : taxtable::All_Deliverables) {
    if (name == d.Name) return &d;
  }
  return nullptr;
}

bool Is_Target(std::string_view target) {
  if (target == "reader" || target == "compare") return true;
  for (const auto& d : taxtable::All_Deliverables) {
    if (target == d.Name) return true;
  }
  return false;
}

void Check_By_Name(std::string_view target, std::string_view bytes) {
  if (target == "reader") {
    Check_Reading(bytes);
    return;
  }
  if (target == "compare") {
    Check_Compare(bytes);
    return;
  }
  for (const auto& d : taxtable::All_Deliverables) {
    if (target == d.Name) Check_Dialogue(d, bytes);
  }
}

}  // namespace fuzz
