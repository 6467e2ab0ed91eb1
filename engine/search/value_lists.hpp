// The lists of values the search types at a prompt, by kind. The built-in
// lists hold what testing knowledge suggests for number inputs in general
// (zero in its forms, round numbers, other number syntax, words and blanks)
// and for these programs' number ranges in particular (strides about a
// hundredth, tax percents about a hundred, magnitudes where single precision
// and 32-bit counts of cents end: 131072, 16777216, 21474836.48,
// 2147483648, 3e38, 1e-45). A comparison of generators may replace them
// (Read_Values) or do without (No_Values): the search then types only the
// values it makes by generic rules.
//
// The text form, one list after another:
//
//   # a comment
//   [huge]
//   16777216
//   2147483648
//
// A line "[name]" begins the list of that name; every other line, an empty
// one too, is a value of the list before it, typed as it stands; "#" begins
// a comment line. A list left out is empty.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Value_List { Zero, Round, Near_Hundredth, Around_Hundred, Huge, Tiny, Rounding, Other_Syntax, Not_A_Number };
inline constexpr int Value_List_Count = 9;

// "zero", "round", "near-hundredth", "around-hundred", "huge", "tiny",
// "rounding", "other-syntax", "not-a-number".
std::string_view Value_List_Name(Value_List list);

struct Search_Values {
  std::array<std::vector<std::string>, Value_List_Count> Lists;
  const std::vector<std::string>& Of(Value_List list) const { return Lists[static_cast<std::size_t>(list)]; }
};

Search_Values Built_In_Values();
inline Search_Values No_Values() { return {}; }

// The most a file of values may hold.
inline constexpr std::size_t Longest_Value = 200;
inline constexpr std::size_t Most_Values = 4096;  // in one list

// Reads the text form into values (each list it names replaced, the others
// emptied); false with the reason, naming the line, in error.
bool Read_Values(std::string_view text, Search_Values& values, std::string& error);

// The text form of a set of lists.
std::string Values_Text(const Search_Values& values);

}  // namespace engine
