/*
 * Turns the command line into Options. Each argument is an operand, a long option (an exact name
 * or an unambiguous beginning, with a close spelling suggested otherwise) or a run of short
 * letters, and each recognised option is stored by Take. Only the first usage error is kept, and
 * parsing stops at it. After the loop, the rules about which options go together are checked in
 * order, each only while no error has come before. The file also holds the help text, the html
 * page's default title and the hand-off of operands to a dialogue list.
 */
#include "compare/options.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "compare/dialogue_list.hpp"
#include "compare/standard_input.hpp"
#include "engine/report/shown_text.hpp"

namespace compare {

// Printed whole for -h and --help. The options listed here are kept apart from Known_Options and
// Take, so a new option must be added to both by hand.
const char* const Usage_Text =
    "Usage: quorvel-compare [OPTIONS] PATH...\n"
    "Runs each dialogue (a file, the regular files of a folder in name order, '-' for\n"
    "standard input) through all sixteen quorvel programs and shows which variants it\n"
    "tells apart from the reference quorvel_0100.\n"
    "\n"
    "  -e, --dialogue TEXT   a dialogue given inline; \\n \\t \\r \\\\ \\0 \\xHH are escapes\n"
    "  -x, --explain         show the first difference of each variant told apart\n"
    "      --diff CODE       show the reference and program CODE side by side around\n"
    "                        their first difference\n"
    "      --show[=CODES]    print the output of every program, or of the programs\n"
    "                        CODES (codes joined by commas, as 0100,1101)\n"
    "  -f, --format FORMAT   text (default), csv, json (one JSON object a line),\n"
    "                        html (the web page with the results and dialogues),\n"
    "                        mutation-testing (a mutation testing report, JSON),\n"
    "                        gradescope (Gradescope's results.json) or junit (XML)\n"
    "      --title TEXT      the heading and window title of the html page (default:\n"
    "                        the folders and files judged)\n"
    "  -m, --max-rows N      cut a run after N rows (default 200000; 0: no limit)\n"
    "      --strict          a Check_Error must also name the same place\n"
    "  -j, --jobs N          worker processes (default: one per processor)\n"
    "      --analyse         the analysis of the suite (in text the default for two or\n"
    "                        more dialogues; with csv, the analysis rows instead of runs)\n"
    "      --class           grade a class: each subfolder of the one PATH, or each\n"
    "                        PATH, is a student's suite (its files, recursively)\n"
    "      --output-dir OUT  with --class and --format gradescope: a results.json\n"
    "                        for each student in OUT/STUDENT/\n"
    "      --stream          dialogues as JSON Lines on standard input, answered\n"
    "                        each with a JSON line, in order, as soon as judged\n"
    "      --find DIR        search for dialogues that tell apart the variants the\n"
    "                        PATHs do not, and write them into DIR\n"
    "      --seed N          the seed of the search (default 1)\n"
    "      --budget SECONDS  the longest the search may take (default 60)\n"
    "      --budget-dialogues N  the most dialogues the search may judge (alone:\n"
    "                        the same seed and N give the same files anywhere)\n"
    "      --log FILE        the search's events into FILE, as JSON Lines\n"
    "      --values FILE     the search's lists of values; 'none': no lists\n"
    "  -h, --help            this text\n"
    "  -V, --version         the version\n"
    "  --                    what follows is a PATH, even when it begins with '-'\n"
    "\n"
    "Exit status: 0 every variant told apart, 1 some variant not, 2 trouble;\n"
    "with --class: 0 every suite judged without trouble, 2 trouble.\n";

namespace {

// One entry per option. A new Id needs a row in Known_Options and a case in Take's switch, which
// has a case for every entry.
enum class Id {
  Dialogue,
  Explain,
  Diff,
  Show,
  Format,
  Max_Rows,
  Strict,
  Jobs,
  Help,
  Version,
  Analyse,
  Find,
  Seed,
  Budget,
  Class,
  Output_Dir,
  Budget_Dialogues,
  Log,
  Values,
  Stream,
  Title
};
// None rejects "=value". Required takes "=value", the rest of a short run or the next argument.
// Optional takes only "=value", so in "--show 0100" the 0100 is left as an operand.
enum class Value { None, Required, Optional };

struct Known_Option {
  Id Which;
  // Matched letter by letter in Short.
  char Short;  // 0: none
  std::string_view Long;
  Value Takes;
};

// Table order matters in two places: an ambiguous prefix lists its candidates in this order, and
// among equally close misspellings the earlier row is suggested.
constexpr Known_Option Known_Options[] = {
    {Id::Dialogue, 'e', "dialogue", Value::Required},
    {Id::Explain, 'x', "explain", Value::None},
    {Id::Diff, 0, "diff", Value::Required},
    {Id::Show, 0, "show", Value::Optional},
    {Id::Format, 'f', "format", Value::Required},
    {Id::Max_Rows, 'm', "max-rows", Value::Required},
    {Id::Strict, 0, "strict", Value::None},
    {Id::Jobs, 'j', "jobs", Value::Required},
    {Id::Help, 'h', "help", Value::None},
    {Id::Version, 'V', "version", Value::None},
    {Id::Analyse, 0, "analyse", Value::None},
    {Id::Find, 0, "find", Value::Required},
    {Id::Seed, 0, "seed", Value::Required},
    {Id::Budget, 0, "budget", Value::Required},
    {Id::Class, 0, "class", Value::None},
    {Id::Output_Dir, 0, "output-dir", Value::Required},
    {Id::Budget_Dialogues, 0, "budget-dialogues", Value::Required},
    {Id::Log, 0, "log", Value::Required},
    {Id::Values, 0, "values", Value::Required},
    {Id::Stream, 0, "stream", Value::None},
    {Id::Title, 0, "title", Value::Required},
};

// Decimal digits alone, of a value up to 2^64 - 1.
bool Parse_Count(std::string_view text, std::uint64_t& value) {
  // The digit check runs first because from_chars alone would accept a leading '-' for neither
  // case here but stop early on "5x". A value past 2^64 - 1, such as 18446744073709551616, fails
  // as out of range.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  return error == std::errc{} && end == text.data() + text.size();
}

// Decimal digits, perhaps with a fraction after a point: "60", "2.5".
bool Is_Decimal(std::string_view text) {
  // "60" checks a fraction of "0"; "2." and ".5" fail on an empty part, and "1.2.3" fails because
  // its fraction "2.3" holds a point.
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
  auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(whole) && digits(fraction);
}

// A budget: "" when text is one, else what is wrong with it.
std::string Parse_Seconds(std::string_view text, double& value) {
  if (!Is_Decimal(text)) return "is not a number of seconds in decimal digits (as 60 or 2.5)";
  const double v = std::strtod(std::string(text).c_str(), nullptr);
  // Rules out 0 as well as values past Longest_Budget; the text was already proven decimal, so
  // strtod reads it whole.
  if (!(v > 0) || v > Longest_Budget) return "is not a number of seconds above 0 and at most 86400";
  value = v;
  return {};
}

// The number of the program with this code, or -1.
int Program_Of(std::string_view code) {
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (engine::Program_Code(k) == code) return k;
  }
  return -1;
}

// Letters to change, add, remove or swap to go from a to b.
std::size_t Distance(std::string_view a, std::string_view b) {
  // Edit distance with adjacent swaps, keeping only three rows of the table: the row being built
  // and the two before it.
  std::vector<std::size_t> before(b.size() + 1), row(b.size() + 1), two_before(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The swaps rotate the rows: two_before gets the row of i - 2, before the row of i - 1, and
    // row reuses the oldest storage, which is overwritten in full below.
    two_before.swap(before);
    before.swap(row);
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({before[j] + 1, row[j - 1] + 1, before[j - 1] + cost});
      // A swap of two neighbouring letters costs one: Distance("strcit", "strict") is 1, not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], two_before[j - 2] + 1);
      }
    }
  }
  return row[b.size()];
}

class Parser {
 public:
  // Writes straight into the caller's Options; the only state of its own is which name first named
  // standard input.
  explicit Parser(Options& o) : O_(o) {}

  // Standard input can be named once, under any of its names: a stream is
  // read once, and a second reading would judge an empty dialogue.
  void Operand(std::string_view text) {
    if (Names_Standard_Input(text)) {
      if (Standard_Input_Named_) {
        std::string line = "'";
        line.append(text).append("' (standard input) is named twice");
        if (Standard_Input_Name_ != text) line.append(", first as '").append(Standard_Input_Name_).append("'");
        // Gives for instance "'-' (standard input) is named twice". When the second name differs
        // from the first, the first is added to the message.
        return Error(line);
      }
      Standard_Input_Named_ = true;
      Standard_Input_Name_ = text;
    }
    O_.Operands.push_back({false, std::string(text)});
  }

  // "--name", "--name=value" (arg), its value perhaps the next argument.
  void Long(std::string_view arg, const char* next, bool& used_next) {
    // Drops the leading "--"; the name runs up to the first '=', and the value is everything after
    // it.
    std::string_view body = arg.substr(2);
    std::size_t equals = body.find('=');
    std::string_view name = body.substr(0, equals);
    const Known_Option* known = Find_Long(name);
    // Find_Long has already recorded why the name was not found.
    if (known == nullptr) return;
    const std::string shown = "--" + std::string(known->Long);
    if (equals != std::string_view::npos) {
      // A flag such as "--strict=1" is refused rather than silently ignoring its value.
      if (known->Takes == Value::None) return Error(shown + ": takes no value");
      return Take(*known, shown, body.substr(equals + 1));
    }
    if (known->Takes == Value::Required) {
      // The next argument is taken as the value even when it begins with '-': "--dialogue -x"
      // gives the dialogue "-x".
      if (next == nullptr) return Error(shown + ": needs a value");
      used_next = true;
      return Take(*known, shown, next);
    }
    // An Optional or None option without '=' gets an empty value; for --show an empty value means
    // every program.
    Take(*known, shown, {});
  }

  // "-xyz", "-eTEXT", "-e TEXT".
  void Short(std::string_view arg, const char* next, bool& used_next) {
    for (std::size_t i = 1; i < arg.size(); ++i) {
      const char letter = arg[i];
      const Known_Option* known = nullptr;
      for (const Known_Option& s : Known_Options) {
        if (s.Short != 0 && s.Short == letter) known = &s;
      }
      const std::string shown = std::string("-") + letter;
      if (known == nullptr) return Error(shown + ": no such option");
      // A letter that takes no value lets the run go on: "-xm 500" sets explain, then reads 500
      // for max-rows.
      if (known->Takes != Value::Required) {
        Take(*known, shown, {});
        continue;
      }
      // The rest of the argument is the value, so "-m500" gives "500" and any letters after the
      // value's letter are not options.
      if (i + 1 < arg.size()) return Take(*known, shown, arg.substr(i + 1));
      if (next == nullptr) return Error(shown + ": needs a value");
      used_next = true;
      return Take(*known, shown, next);
    }
  }

  bool Failed() const { return !O_.Usage_Error.empty(); }

 private:
  // Only the first error is kept, and Parse_Options stops at the next argument once one is set.
  void Error(std::string line) {
    if (O_.Usage_Error.empty()) O_.Usage_Error = std::move(line);
  }

  // The option a name or an unambiguous beginning of one names.
  const Known_Option* Find_Long(std::string_view name) {
    const Known_Option* found = nullptr;
    std::string all;
    int matches = 0;
    for (const Known_Option& s : Known_Options) {
      // An exact name wins before any prefix is counted, so "--budget" is not ambiguous with
      // "--budget-dialogues".
      if (s.Long == name) return &s;
      if (!name.empty() && s.Long.substr(0, name.size()) == name) {
        found = &s;
        all += std::string(matches++ > 0 ? ", --" : "--") + std::string(s.Long);
      }
    }
    if (matches == 1) return found;
    if (matches > 1) {
      // For example "--b" is ambiguous between --budget and --budget-dialogues.
      Error("--" + std::string(name) + ": ambiguous (" + all + ")");
      return nullptr;
    }
    const Known_Option* close = nullptr;
    // Only names within two edits are suggested; a tie keeps the earlier table row, since only a
    // smaller distance replaces it.
    std::size_t best = 3;
    for (const Known_Option& s : Known_Options) {
      std::size_t d = Distance(name, s.Long);
      if (d < best) {
        best = d;
        close = &s;
      }
    }
    std::string line = "--" + std::string(name) + ": no such option";
    if (close != nullptr) line += " (did you mean --" + std::string(close->Long) + "?)";
    Error(line);
    return nullptr;
  }

  void Take(const Known_Option& known, const std::string& shown, std::string_view value) {
    std::uint64_t n = 0;
    switch (known.Which) {
      // Escapes are decoded now, and the text joins the path operands in command-line order.
      case Id::Dialogue: O_.Operands.push_back({true, engine::Unescape(value)}); break;
      case Id::Explain: O_.Report.Explain = true; break;
      case Id::Strict: O_.Report.Strict = true; break;
      case Id::Help: O_.Help = true; break;
      case Id::Analyse: O_.Report.Analyse = true; break;
      case Id::Find:
        O_.Find = true;
        O_.Find_Dir = value;
        // "--find=" reaches here with an empty value and is refused.
        if (value.empty()) Error(shown + ": needs a folder");
        break;
      case Id::Class: O_.Class = true; break;
      case Id::Output_Dir:
        O_.Output_Dir = value;
        if (value.empty()) Error(shown + ": needs a folder");
        break;
      case Id::Seed:
        if (!Parse_Count(value, O_.Seed)) {
          Error(shown + ": '" + std::string(value) + "' is not a whole number from 0 to 18446744073709551615");
        }
        break;
      case Id::Budget:
        if (std::string wrong = Parse_Seconds(value, O_.Budget); !wrong.empty()) {
          Error(shown + ": '" + std::string(value) + "' " + wrong);
        }
        O_.Budget_Given = true;
        break;
      // Zero is refused here because zero is how Parse_Options tells that --budget-dialogues was
      // not given.
      case Id::Budget_Dialogues:
        if (!Parse_Count(value, O_.Budget_Dialogues) || O_.Budget_Dialogues == 0 ||
            O_.Budget_Dialogues > Most_Budget_Dialogues) {
          Error(shown + ": '" + std::string(value) + "' is not a count of dialogues from 1 to 1000000000000");
        }
        break;
      case Id::Log:
        O_.Log_File = value;
        if (value.empty()) Error(shown + ": needs a file");
        break;
      case Id::Values:
        O_.Values_File = value;
        if (value.empty()) Error(shown + ": needs a file, or none");
        break;
      case Id::Version: O_.Version = true; break;
      case Id::Stream: O_.Stream = true; break;
      case Id::Title:
        O_.Title = value;
        O_.Title_Given = true;
        break;
      case Id::Diff:
        O_.Diff_Program = Program_Of(value);
        // The reference's own code is refused: it has nothing to differ from.
        if (O_.Diff_Program < 0 || O_.Diff_Program == engine::Reference_Program()) {
          Error(shown + ": '" + std::string(value) + "' is not the code of a variant");
        }
        break;
      case Id::Show: {
        O_.Show = true;
        if (value.empty()) {
          // Sets one bit per program, so every program is shown.
          O_.Show_Programs = (1U << engine::Program_Count) - 1;
          break;
        }
        // Splits on commas. "0100,1101" reads "0100", then "1101" from the comma to the end, after
        // which the position passes the end and the loop stops. The first code that is not a
        // program's ends the parse.
        for (std::size_t at = 0; at <= value.size();) {
          std::size_t comma = std::min(value.find(',', at), value.size());
          int k = Program_Of(value.substr(at, comma - at));
          if (k < 0)
            return Error(shown + ": '" + std::string(value.substr(at, comma - at)) + "' is not a program code");
          O_.Show_Programs |= 1U << k;
          at = comma + 1;
        }
        break;
      }
      case Id::Format:
        if (value == "text") {
          O_.Report.Form = engine::Format::Text;
        } else if (value == "csv") {
          O_.Report.Form = engine::Format::Csv;
        } else if (value == "json") {
          O_.Report.Form = engine::Format::Json;
        } else if (value == "html") {
          // html is the JSON report wrapped in the page, so it is recorded as the JSON form plus
          // the Html flag; Format_Name checks the flag first.
          O_.Report.Form = engine::Format::Json;
          O_.Html = true;
        } else if (value == "mutation-testing") {
          O_.Report.Form = engine::Format::Mutation_Testing;
        } else if (value == "gradescope") {
          O_.Report.Form = engine::Format::Gradescope;
        } else if (value == "junit") {
          O_.Report.Form = engine::Format::Junit;
        } else {
          Error(shown + ": '" + std::string(value) +
                "' is not text, csv, json, html, mutation-testing, gradescope or junit");
        }
        break;
      case Id::Max_Rows:
        // 0 is accepted and, per the help text, means no row limit.
        if (Parse_Count(value, n)) {
          O_.Report.Max_Rows = n;
        } else {
          Error(shown + ": '" + std::string(value) + "' is not a count of rows");
        }
        break;
      case Id::Jobs:
        // Unlike --max-rows, zero is refused, and 64 is the most.
        if (Parse_Count(value, n) && n >= 1 && n <= 64) {
          O_.Jobs = static_cast<int>(n);
        } else {
          Error(shown + ": '" + std::string(value) + "' is not a number from 1 to 64");
        }
        break;
    }
  }

  Options& O_;
  bool Standard_Input_Named_ = false;
  // Kept for the message when standard input is named a second time.
  std::string Standard_Input_Name_;  // as first named
};

std::string Format_Name(const Options& o) {
  // Checked before the form, because html is stored as the JSON form.
  if (o.Html) return "html";
  switch (o.Report.Form) {
    case engine::Format::Text: return "text";
    case engine::Format::Csv: return "csv";
    case engine::Format::Json: return "json";
    case engine::Format::Mutation_Testing: return "mutation-testing";
    case engine::Format::Gradescope: return "gradescope";
    case engine::Format::Junit: return "junit";
  }
  return "";
}

// What --class and --output-dir go with, and what not.
void Check_Class(Options& o) {
  // Overwrites rather than keeping the first error, which is sound only because it is called while
  // no error is set.
  auto error = [&o](std::string line) { o.Usage_Error = std::move(line); };
  // --output-dir needs both --class and the gradescope form; either alone is refused.
  if (!o.Output_Dir.empty() && (!o.Class || o.Report.Form != engine::Format::Gradescope)) {
    return error("--output-dir goes with --class and --format gradescope");
  }
  if (!o.Class) return;
  // Only the first conflicting option in this order is named in the message.
  const char* cannot = o.Show                ? "--show"
                       : o.Diff_Program >= 0 ? "--diff"
                       : o.Report.Explain    ? "--explain"
                       : o.Report.Analyse    ? "--analyse"
                       : o.Find              ? "--find"
                                             : nullptr;
  if (cannot != nullptr) return error(std::string(cannot) + " cannot go with --class");
  if (o.Report.Form == engine::Format::Mutation_Testing) {
    return error("--format mutation-testing is of one suite: it cannot go with --class");
  }
  if (o.Operands.empty()) return error("--class: no folder given");
  for (const Operand& op : o.Operands) {
    if (op.Inline) return error("--class: -e cannot go with it: a student's suite is a folder");
    // Only a path on disk can be a student's folder, so an inline dialogue or '-' is refused.
    if (op.Text == "-") return error("--class: '-' cannot go with it: a student's suite is a folder");
  }
}

}  // namespace

// Operands are added in command-line order, inline texts and paths mixed as given.
void Add_Operands(const Options& o, Dialogue_List& list) {
  for (const Operand& op : o.Operands) {
    if (op.Inline) {
      list.Add_Text(op.Text);
    } else {
      list.Add_Path(op.Text);
    }
  }
}

// Names at most three operands and counts the rest. For "a", "-e x", "b", "c", "d" it gives
// "quorvel-compare: a, -e 1, b and 2 more". The inline dialogues are numbered among themselves.
std::string Default_Title(const Options& o) {
  constexpr std::size_t Named = 3;  // the operands named; the others counted
  std::string title = "quorvel-compare: ";
  std::size_t inline_number = 0, named = 0;
  for (const Operand& op : o.Operands) {
    inline_number += op.Inline ? 1 : 0;
    if (named++ == Named) break;
    if (named > 1) title += ", ";
    title += op.Inline ? "-e " + std::to_string(inline_number) : op.Text == "-" ? "standard input" : op.Text;
  }
  if (o.Operands.size() > Named) title += " and " + std::to_string(o.Operands.size() - Named) + " more";
  return title;
}

Options Parse_Options(int argc, char** argv) {
  Options o;
  // Set before parsing, so -m or --max-rows replaces it.
  o.Report.Max_Rows = Default_Max_Rows;
  Parser p(o);
  bool options_end = false;
  for (int i = 1; i < argc && !p.Failed(); ++i) {
    std::string_view arg = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    bool used_next = false;
    // "-", any single character, anything not starting with '-' and everything after "--" are
    // operands.
    if (options_end || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      p.Operand(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg[1] == '-') {
      p.Long(arg, next, used_next);
    } else {
      p.Short(arg, next, used_next);
    }
    // The value came from the next argument, so that argument is not read again as an operand or
    // option.
    if (used_next) ++i;
  }
  // Checked only when parsing succeeded, so the first error found always wins over the combination
  // rules below.
  if (!p.Failed() && o.Report.Form != engine::Format::Text && (o.Show || o.Diff_Program >= 0)) {
    o.Usage_Error =
        std::string(o.Show ? "--show" : "--diff") + " writes text: it cannot go with --format " + Format_Name(o);
  }
  if (!p.Failed() && o.Title_Given && !o.Html) o.Usage_Error = "--title goes with --format html";
  if (!p.Failed() && o.Find && (o.Show || o.Diff_Program >= 0)) {
    o.Usage_Error = std::string(o.Show ? "--show" : "--diff") + " cannot go with --find";
  }
  if (!p.Failed()) Check_Class(o);
  // Zero means --budget-dialogues was not given, which Take guarantees by refusing an explicit 0.
  if (!p.Failed() && !o.Find && (o.Budget_Dialogues != 0 || !o.Log_File.empty() || !o.Values_File.empty())) {
    o.Usage_Error = std::string(o.Budget_Dialogues != 0 ? "--budget-dialogues"
                                : !o.Log_File.empty()   ? "--log"
                                                        : "--values") +
                    " goes only with --find";
  }
  if (!p.Failed() && o.Stream) {
    // The first conflict in this order is named. Text and JSON forms pass, but html does not,
    // although it is stored as the JSON form.
    const char* other = o.Find                ? "--find"
                        : o.Class             ? "--class"
                        : o.Show              ? "--show"
                        : o.Diff_Program >= 0 ? "--diff"
                        : o.Report.Analyse    ? "--analyse"
                        : (o.Report.Form != engine::Format::Text && o.Report.Form != engine::Format::Json) || o.Html
                            ? "--format"
                        : !o.Operands.empty() ? "a dialogue"
                                              : nullptr;
    if (other != nullptr)
      o.Usage_Error = std::string("--stream reads standard input and writes JSON Lines: it cannot go with ") + other;
  }
  return o;
}

}  // namespace compare
