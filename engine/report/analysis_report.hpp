// The analysis of a suite (suite_analysis.hpp) in each form of the report:
// lines after the table of the text format, a field of the JSON summary, the
// rows of the analysis CSV.
#pragma once

#include <string>

#include "engine/analysis/suite_analysis.hpp"
#include "engine/report/report.hpp"

namespace engine {

// Before the text format's last lines: the count of dialogues that tell each
// variant apart under its code, on two lines as the codes are, then the redundant dialogues, a smallest
// set, the groups and the programs never given different results.
void Analysis_Text(const Report_Options& o, const Suite_Analysis& a, std::string& out);

// The analysis as a JSON object: the JSON summary's "analysis", and the page's.
void Analysis_Json(const Suite_Analysis& a, std::string& out);

// The analysis CSV: its header, and its rows.
inline constexpr const char* Analysis_Csv_Head = "record,program,other,dialogue,name,count\n";
void Analysis_Csv(const Suite_Analysis& a, std::string& out);

}  // namespace engine
