// The gradebook of a class in the forms of the report: text (at most 80
// columns, but for a name too long for its line), CSV (one row per
// student, for a spreadsheet) and JSON Lines (a head, one object per
// student, the class summary). Each record is built whole in a string, the
// rows one student at a time as the students are graded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/analysis/class_overlap.hpp"
#include "engine/analysis/gradebook.hpp"
#include "engine/report/report.hpp"
#include "engine/report/shown_text.hpp"

namespace engine {

// The width of the text format's name column: the widest student's name
// shown, at least 7 and at most 24.
std::size_t Gradebook_Name_Width(std::size_t widest);

// class_name: the class folder as given, or "" for a list of folders.
void Gradebook_Head(const Report_Options& o, std::string_view class_name, std::uint64_t students, std::string& out);
void Gradebook_Row(const Report_Options& o, const Student_Grade& g, std::string& out);
// The text format's and JSON's class summary; CSV has none.
void Gradebook_Summary(const Report_Options& o, const Class_Tally& tally, const Class_Overlap& overlap,
                       std::string& out);

// What a suite's grade says of a variant, in words: "Told apart by 2
// dialogues, the first refused." or "No dialogue tells it apart. The
// closest, basic, tells apart 1000 1011, which depart from the reference in
// one of its fields (Row_Stepping)." The autograder formats give it for
// each variant.
std::string Variant_Text(const Student_Grade& g, int program);

// The suite's grade in a few lines of words: variants told apart, the
// minimum, the redundant dialogues, trouble and warnings.
std::string Suite_Text(const Student_Grade& g);

// A warning in words: "refused: a link outside the student's folder, to
// ../strong/refused"; its names shown by show (Shown, or Shown_For_Terminal
// in a text for a terminal).
std::string Warning_Text(const Student_Warning& w, std::string (*show)(std::string_view) = Shown);

}  // namespace engine
