#include "compare/options.hpp"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "compare/dialogue_list.hpp"

namespace compare {

const char* const Usage_Text =
    "Usage: quorvel-compare [OPTIONS] PATH...\n"
    "Runs each dialogue (a file, the regular files of a folder in name order, '-' for\n"
    "standard input) through all sixteen quorvel programs and shows which variants it\n"
    "tells apart from the reference quorvel_0100.\n"
    "\n"
    "  -e, --dialogue TEXT   a dialogue given inline; \\n \\t \\r \\\\ \\0 \\xHH are escapes\n"
    "  -x, --explain         show each difference found, first place first\n"
    "      --show            print every program's output for each dialogue\n"
    "  -f, --format FORMAT   text (default), csv or json (one JSON object a line)\n"
    "  -m, --max-rows N      cut a run after N rows (default 200000; 0: no limit)\n"
    "      --strict          a Check_Error must also name the same place\n"
    "  -j, --jobs N          worker processes (default: one per processor)\n"
    "  -h, --help            this text\n"
    "  -V, --version         the version\n"
    "\n"
    "Exit status: 0 every variant told apart, 1 some variant not, 2 trouble.\n";

namespace {

bool Parse_Count(const char* text, std::uint64_t& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  value = v;
  return true;
}

}  // namespace

Options Parse_Options(int argc, char** argv) {
  enum { Show_Option = 256, Strict_Option };
  static const option Long_Options[] = {
      {"dialogue", required_argument, nullptr, 'e'}, {"explain", no_argument, nullptr, 'x'},
      {"show", no_argument, nullptr, Show_Option},   {"format", required_argument, nullptr, 'f'},
      {"max-rows", required_argument, nullptr, 'm'}, {"strict", no_argument, nullptr, Strict_Option},
      {"jobs", required_argument, nullptr, 'j'},     {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},        {nullptr, 0, nullptr, 0},
  };
  Options o;
  o.Report.Max_Rows = Default_Max_Rows;
  opterr = 0;
  optind = 1;
  // "-" first: operands come back in their place among the options.
  for (;;) {
    int index = -1;
    int c = getopt_long(argc, argv, "-:e:xf:m:j:hV", Long_Options, &index);
    if (c == -1) break;
    std::string_view arg = optarg != nullptr ? optarg : "";
    std::uint64_t n = 0;
    switch (c) {
      case 1: o.Operands.push_back({false, std::string(arg)}); break;
      case 'e': o.Operands.push_back({true, Unescape(arg)}); break;
      case 'x': o.Report.Explain = true; break;
      case Show_Option: o.Show = true; break;
      case Strict_Option: o.Report.Strict = true; break;
      case 'h': o.Help = true; break;
      case 'V': o.Version = true; break;
      case 'f':
        if (arg == "text") {
          o.Report.Form = Format::Text;
        } else if (arg == "csv") {
          o.Report.Form = Format::Csv;
        } else if (arg == "json") {
          o.Report.Form = Format::Json;
        } else {
          o.Troubles.push_back("--format: '" + std::string(arg) + "' is not text, csv or json");
        }
        break;
      case 'm':
        if (Parse_Count(optarg, n)) {
          o.Report.Max_Rows = n;
        } else {
          o.Troubles.push_back("--max-rows: '" + std::string(arg) + "' is not a count of rows");
        }
        break;
      case 'j':
        if (Parse_Count(optarg, n) && n >= 1 && n <= 64) {
          o.Jobs = static_cast<int>(n);
        } else {
          o.Troubles.push_back("--jobs: '" + std::string(arg) + "' is not a number from 1 to 64");
        }
        break;
      case ':': o.Troubles.push_back(std::string(argv[optind - 1]) + ": needs a value"); break;
      default: {
        std::string name = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        o.Troubles.push_back(name + ": no such option");
      }
    }
  }
  return o;
}

}  // namespace compare
