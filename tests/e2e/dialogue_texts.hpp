// The fixed texts around every table, and scripted input, as the end-to-end
// tests expect and write them.
#pragma once

#include <string>

inline const std::string Opening = "\nINPUT PART\n==========\n";
inline const std::string Rule = "-------------------------------------------------\n";
inline const std::string Table_Top =
    "\nTAX TABLE\n=========\n       Price              Tax      Price with tax\n" + Rule;
inline const std::string Closing = "Press ENTER to finish the program.\n";
inline const std::string Four_Prompts = "Enter first price: Enter last price: Enter stride: Enter tax percent: ";

// Four inputs, one a line, and the ENTER line.
inline std::string Dialogue(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
  return a + "\n" + b + "\n" + c + "\n" + d + "\n\n";
}
