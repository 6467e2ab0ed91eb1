// Every fixed text of the dialogue, written exactly as it stands here.
#pragma once

#include <string_view>

namespace taxtable::Message_Catalogue {

using Text = std::string_view;

// Each underline matches its heading's length: ten characters here, and nine for the table
// heading.
inline constexpr Text Input_Heading = "INPUT PART";
inline constexpr Text Input_Underline = "==========";
// Prompts end in a space and hold no line end.
inline constexpr Text First_Prompt = "Enter first price: ";
inline constexpr Text First_Error = "ERROR: First price must be at least 0 (zero) SEK";
inline constexpr Text Last_Prompt = "Enter last price: ";
inline constexpr Text Last_Error = "ERROR: Last price must be at least as large as first price";
inline constexpr Text Stride_Prompt = "Enter stride: ";
inline constexpr Text Stride_Error = "ERROR: Stride must be at least 0.01";
inline constexpr Text Tax_Prompt = "Enter tax percent: ";
inline constexpr Text Tax_Error = "ERROR: Tax percentage must be in interval [0, 100]";
inline constexpr Text Table_Heading = "TAX TABLE";
inline constexpr Text Table_Underline = "=========";
// At 49 characters, this spans the 12-, 17- and 20-character fields of Aligned_Layout, which
// layouts.hpp asserts.
inline constexpr Text Column_Header = "       Price              Tax      Price with tax";
// The rule is as wide as the column header.
inline constexpr Text Column_Rule = "-------------------------------------------------";
inline constexpr Text Closing_Line = "Press ENTER to finish the program.";

// Written only by some programs.
inline constexpr Text Tax_Negative_Error = "ERROR: Tax percentage must be at least 0";

// Breaks the build if the header or the rule changes width.
static_assert(Column_Header.size() == 49 && Column_Rule.size() == 49);
// Pins the lengths of the three error texts at 48, 58 and 50 characters.
static_assert(First_Error.size() == 48 && Last_Error.size() == 58 && Tax_Error.size() == 50);

}  // namespace taxtable::Message_Catalogue
