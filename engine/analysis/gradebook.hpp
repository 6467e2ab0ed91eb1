// A class's gradebook: one student's suite graded from its analysis
// (suite_analysis.hpp) and what was noted while its folder was walked and
// its dialogues judged, and the tally of the class. Every face that grades
// a class, and the autograder formats of one suite, take their facts from
// here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/suite_analysis.hpp"

namespace engine {

// The names a gradebook row lists of a long list; the rest are counted.
inline constexpr std::size_t Listed_Names_In_Row = 5;
// The warnings kept of one student; the rest are counted.
inline constexpr std::size_t Kept_Warnings = 10;
// The largest dialogue a page carries (the html report and the page's class
// page write the bytes of a dialogue up to this size).
inline constexpr std::uint64_t Page_Dialogue_Bytes = 1 << 20;
// Folders nested deeper than this in a student's folder are not entered.
inline constexpr int Deepest_Folder = 64;

// A count of names and the first Listed_Names_In_Row of them.
struct Name_Count {
  std::uint64_t Count = 0;
  std::vector<std::string> First;
  void Add(std::string_view name);
};

enum class Warning_Kind {
  No_Dialogues,  // the folder holds none
  Hidden,        // a name that begins with a dot: left out
  Link_Outside,  // a symbolic link to a file outside the student's folder: judged
  Broken_Link,   // a symbolic link to nothing: not judged
  Folder_Link,   // a symbolic link to a folder: not entered
  Special_File,  // a pipe, a socket or a device: not judged
  Too_Large,     // more bytes than the page carries: judged
  Too_Deep,      // a folder nested too deep: not entered
};

// The word of a kind in CSV and JSON: "no_dialogues", "link_outside"...
std::string_view Warning_Name(Warning_Kind k);

struct Student_Warning {
  Warning_Kind Kind = Warning_Kind::No_Dialogues;
  std::string Name;    // the file's path within the student's folder (raw bytes)
  std::string Detail;  // where a link leads; what a special file is; a size
};

// What is noted of a student's suite besides its analysis.
struct Student_Notes {
  std::string Name;              // the student's (raw bytes)
  Name_Count Reference_Stopped;  // dialogues whose reference stopped before its table
  Name_Count Troubles;           // "path: what went wrong", for files that could not be judged
  std::uint64_t Warning_Count = 0;
  std::vector<Student_Warning> Warnings;  // the first Kept_Warnings
  void Warn(Student_Warning w);
};

struct Variant_Grade {
  std::uint64_t Told_Apart_By = 0;  // dialogues
  std::string First;                // the first dialogue that tells it apart
  // When none does: the closest dialogue, the one that tells apart the most
  // variants departing from the reference in a field where this one does
  // (program_table.hpp), the first of them on a tie; "" when no dialogue
  // tells any of those apart. Closest_Tells: those variants it tells apart.
  std::string Closest;
  Program_Set Closest_Tells = 0;
};

struct Student_Grade {
  Student_Notes Notes;
  std::uint64_t Dialogues = 0;
  Program_Set Told_Apart = 0;
  int Score = 0;                     // variants told apart, of Program_Count - 1
  std::vector<std::string> Minimum;  // an exact smallest subset, by name
  Name_Count Redundant;
  Variant_Grade Variants[Program_Count];  // the reference's stays empty
};

// A dialogue's name as shown, or #N when the analysis did not keep it.
std::string Dialogue_Name(const Suite_Analysis& a, std::uint64_t dialogue);

Student_Grade Grade_Of(const Suite_Analysis& a, Student_Notes notes);

// The fields in which a variant departs from the reference, and the variants
// that depart in one of them too (program_table.hpp).
Program_Set Related_Variants(int program);

// The class: its students and their grades summed up.
class Class_Tally {
 public:
  void Add(const Student_Grade& g);
  std::uint64_t Students() const { return Sizes_.size(); }
  std::uint64_t With_Trouble() const { return With_Trouble_; }
  std::uint64_t Troubles() const { return Troubles_; }
  std::uint64_t With_Warnings() const { return With_Warnings_; }
  // Students by the number of variants they tell apart (0 to 15).
  const std::uint64_t* By_Score() const { return By_Score_; }
  // For each variant, the students whose suites tell it apart.
  std::uint64_t Told_Apart_By(int program) const { return Told_Apart_By_[program]; }
  // The median of the suites' sizes, in dialogues (a half on an even count).
  double Median_Dialogues() const;

 private:
  std::vector<std::uint64_t> Sizes_;
  std::uint64_t With_Trouble_ = 0, Troubles_ = 0, With_Warnings_ = 0;
  std::uint64_t By_Score_[Program_Count] = {};
  std::uint64_t Told_Apart_By_[Program_Count] = {};
};

}  // namespace engine
