/*
 * Turns one student's suite analysis and notes into a grade, and sums grades into a class tally.
 * Grade_Of takes the report's told-apart set without the reference and scores it by its count of
 * bits. It names dialogues through Dialogue_Name, and for each variant that no dialogue tells
 * apart it looks for the closest dialogue among those telling apart the variants that
 * Related_Variants links to it. Class_Tally keeps every suite's size along with per-score and
 * per-variant counts, and Median_Dialogues is worked out from the sizes on demand.
 */
#include "engine/analysis/gradebook.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/judge/program_table.hpp"

namespace engine {

void Name_Count::Add(std::string_view name) {
  // Every name is counted, but only the first Listed_Names_In_Row are stored, so the sixth and
  // later names raise Count alone.
  if (Count++ < Listed_Names_In_Row) First.emplace_back(name);
}

std::string_view Warning_Name(Warning_Kind k) {
  switch (k) {
    case Warning_Kind::No_Dialogues: return "no_dialogues";
    case Warning_Kind::Hidden: return "hidden";
    case Warning_Kind::Link_Outside: return "link_outside";
    case Warning_Kind::Broken_Link: return "broken_link";
    case Warning_Kind::Folder_Link: return "folder_link";
    case Warning_Kind::Special_File: return "special_file";
    case Warning_Kind::Too_Large: return "too_large";
    case Warning_Kind::Too_Deep: return "too_deep";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

void Student_Notes::Warn(Student_Warning w) {
  // The count goes on past Kept_Warnings while the vector stops growing.
  if (Warning_Count++ < Kept_Warnings) Warnings.push_back(std::move(w));
}

std::string Dialogue_Name(const Suite_Analysis& a, std::uint64_t dialogue) {
  if (auto name = a.Name(dialogue)) return std::string(*name);
  // Without a kept name, dialogue 7 shows as "#7".
  std::string number(1, '#');
  return number.append(std::to_string(dialogue));
}

Program_Set Related_Variants(int program) {
  // Built once, on the first call, and shared by all later calls.
  static const auto related = [] {
    std::array<std::vector<std::string>, Program_Count> fields;
    for (int k = 0; k < Program_Count; ++k) {
      const std::string list = Departure_Of(k).Fields;
      for (std::size_t at = 0; at < list.size();) {
        // Fields is split on ", ", so "a, b" gives "a" and "b". An empty list gives no fields, so
        // such a program relates to none.
        const std::size_t comma = std::min(list.find(", ", at), list.size());
        fields[static_cast<std::size_t>(k)].push_back(list.substr(at, comma - at));
        at = comma + 2;
      }
    }
    std::array<Program_Set, Program_Count> sets{};
    for (int k = 0; k < Program_Count; ++k) {
      for (int j = 0; j < Program_Count; ++j) {
        // The reference relates to nothing and nothing relates to it, so its bit never appears and
        // its own set stays 0.
        if (j == k || j == Reference_Program() || k == Reference_Program()) continue;
        for (const std::string& f : fields[static_cast<std::size_t>(k)]) {
          const auto& theirs = fields[static_cast<std::size_t>(j)];
          if (std::find(theirs.begin(), theirs.end(), f) != theirs.end()) {
            sets[static_cast<std::size_t>(k)] = static_cast<Program_Set>(sets[static_cast<std::size_t>(k)] | (1U << j));
          }
        }
      }
    }
    return sets;
  }();
  return related[static_cast<std::size_t>(program)];
}

Student_Grade Grade_Of(const Suite_Analysis& a, Student_Notes notes) {
  Student_Grade g;
  g.Notes = std::move(notes);
  const Suite_Report r = a.Report();
  g.Dialogues = r.Dialogues;
  g.Told_Apart = static_cast<Program_Set>(r.Told_Apart & ~(1U << Reference_Program()));
  g.Score = std::popcount(static_cast<unsigned>(g.Told_Apart));
  for (std::uint64_t d : r.Minimum) g.Minimum.push_back(Dialogue_Name(a, d));
  for (std::uint64_t d : r.Redundant) {
    // Names are built only for the first Listed_Names_In_Row; the rest are counted without
    // building a string that Add would drop.
    if (g.Redundant.Count < Listed_Names_In_Row) {
      g.Redundant.Add(Dialogue_Name(a, d));
    } else {
      ++g.Redundant.Count;
    }
  }
  std::uint64_t first[Program_Count] = {};
  // Dialogues are numbered from 1, which lets 0 in first mean that no dialogue tells the variant
  // apart.
  for (std::uint64_t d = 1; d <= r.Dialogues; ++d) {
    const Program_Set set = a.Told_Apart_In(d);
    for (int k = 0; k < Program_Count; ++k) {
      if (((set >> k) & 1U) != 0 && first[k] == 0) first[k] = d;
    }
  }
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    Variant_Grade& v = g.Variants[k];
    v.Told_Apart_By = r.Told_Apart_By[k];
    if (first[k] != 0) {
      v.First = Dialogue_Name(a, first[k]);
      continue;
    }
    const Program_Set related = Related_Variants(k);
    int best = 0;
    for (std::uint64_t d = 1; d <= r.Dialogues; ++d) {
      const Program_Set tells = static_cast<Program_Set>(a.Told_Apart_In(d) & related);
      const int count = std::popcount(static_cast<unsigned>(tells));
      // Strictly greater keeps the earliest dialogue on a tie. Because best starts at 0, a
      // dialogue that tells none of the related variants apart never becomes Closest, which then
      // stays "".
      if (count > best) {
        best = count;
        v.Closest = Dialogue_Name(a, d);
        v.Closest_Tells = tells;
      }
    }
  }
  return g;
}

void Class_Tally::Add(const Student_Grade& g) {
  Sizes_.push_back(g.Dialogues);
  // Any score above Program_Count - 1 falls into the last bucket.
  ++By_Score_[std::min(g.Score, Program_Count - 1)];
  for (int k = 0; k < Program_Count; ++k) {
    if (((g.Told_Apart >> k) & 1U) != 0) ++Told_Apart_By_[k];
  }
  With_Trouble_ += g.Notes.Troubles.Count > 0 ? 1 : 0;
  Troubles_ += g.Notes.Troubles.Count;
  With_Warnings_ += g.Notes.Warning_Count > 0 ? 1 : 0;
}

double Class_Tally::Median_Dialogues() const {
  if (Sizes_.empty()) return 0;
  std::vector<std::uint64_t> sizes = Sizes_;
  const std::size_t middle = sizes.size() / 2;
  // After nth_element, the element at middle is the one a full sort would put there, and no
  // element before it is larger. The largest of those is therefore the lower middle: sizes 4, 1,
  // 3, 2 give 3 and 2, so the median is 2.5.
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(middle), sizes.end());
  const double upper = static_cast<double>(sizes[middle]);
  if (sizes.size() % 2 == 1) return upper;
  const double lower =
      static_cast<double>(*std::max_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(middle)));
  return (lower + upper) / 2;
}

}  // namespace engine
