/*
 * Turns the kinds of value list into names, fills the built-in lists, and reads and writes the
 * text form. Both directions use the Names table, indexed by the enum's position. Read_Values and
 * Values_Text round-trip through the same "[name]" header lines.
 */
#include "engine/search/value_lists.hpp"

namespace engine {

namespace {

// The order must match the Value_List enum, since every lookup indexes this table by the enum cast
// to a number.
constexpr std::array<std::string_view, Value_List_Count> Names = {
    "zero", "round", "near-hundredth", "around-hundred", "huge", "tiny", "rounding", "other-syntax", "not-a-number"};

}  // namespace

std::string_view Value_List_Name(Value_List list) { return Names[static_cast<std::size_t>(list)]; }

Search_Values Built_In_Values() {
  Search_Values v;
  auto set = [&](Value_List list, std::vector<std::string> values) {
    v.Lists[static_cast<std::size_t>(list)] = std::move(values);
  };
  set(Value_List::Zero, {"0", "0.0", "-0", "0.00", ".0", "0e5"});
  set(Value_List::Round, {"10", "12", "15", "20", "25", "50", "99", "100", "1000", "5"});
  set(Value_List::Near_Hundredth, {"0.01", "0.02", "0.005", "0.0099", "0.015", "0.001", "0.009999", "0.010001", "0.03",
                                   "0.05", "0.009", "0.011", "0.0149", "0.0051"});
  set(Value_List::Around_Hundred,
      {"100", "100.01", "101", "150", "99.99", "100.001", "99.999", "200", "1000", "100.5"});
  set(Value_List::Huge, {"100000", "123456.78", "1000000", "16777216", "10000000.01", "2147483647", "2147483648",
                         "1e10", "3e38", "1e38", "131072", "999999.99", "21474836.48", "4294967296"});
  set(Value_List::Tiny, {"1e-5", "1e-10", "1e-45", "0.0000001", "0.000001", "1e-38", "0.0001"});
  set(Value_List::Rounding, {"0.99999999", "1.999999999", "10.000001", "0.30000001", "99.995", "2.675", "9.999",
                             "9.995", "0.1", "0.3", "0.7", "1.005", "0.125", "12.345", "0.045"});
  set(Value_List::Other_Syntax, {"+5", "5.", ".5", "1e1", "1E+1", "5abc", " 5", "\t5", "5 6", "5,5", "0x10", "5\r",
                                 "007", "2.5E+1", "1.5E-2", "12E", "1_000"});
  set(Value_List::Not_A_Number, {"abc", "", "-", ".", "e5", "- 5", "inf", "nan", "1e39", "\r", " "});
  return v;
}

bool Read_Values(std::string_view text, Search_Values& values, std::string& error) {
  // Starting from empty leaves every unnamed list empty. On failure, values keeps what was read
  // before the bad line.
  values = No_Values();
  std::vector<std::string>* list = nullptr;
  // Marks which headers have been seen, so a second "[zero]" is rejected rather than replacing the
  // first list.
  std::array<bool, Value_List_Count> named{};
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Skips past the newline, or past the rest when none is left. "[zero]\n0\n" therefore gives
    // two lines, "[zero]" and "0", and no empty value after the final newline.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (!line.empty() && line[0] == '#') continue;
    // A header is a whole line, bracketed at both ends. "[]" passes this test with an empty name,
    // matches no list, and fails.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string_view name = line.substr(1, line.size() - 2);
      std::size_t i = 0;
      while (i < Names.size() && Names[i] != name) ++i;
      if (i == Names.size()) {
        error = where + "no list [" + std::string(name) + "]";
        return false;
      }
      if (named[i]) {
        error = where + "[" + std::string(name) + "] given twice";
        return false;
      }
      named[i] = true;
      list = &values.Lists[i];
      continue;
    }
    // No list is chosen until the first header.
    if (list == nullptr) {
      error = where + "a value before the first [list]";
      return false;
    }
    if (line.size() > Longest_Value) {
      error = where + "a value longer than " + std::to_string(Longest_Value) + " bytes";
      return false;
    }
    // Checked before adding, so a list never exceeds Most_Values.
    if (list->size() >= Most_Values) {
      error = where + "more than " + std::to_string(Most_Values) + " values in one list";
      return false;
    }
    list->emplace_back(line);
  }
  return true;
}

std::string Values_Text(const Search_Values& values) {
  std::string out;
  for (std::size_t i = 0; i < Names.size(); ++i) {
    // Empty lists are left out; Read_Values gives them back as empty anyway.
    if (values.Lists[i].empty()) continue;
    out += "[";
    out += Names[i];
    out += "]\n";
    for (const std::string& v : values.Lists[i]) out += v + "\n";
  }
  return out;
}

}  // namespace engine
