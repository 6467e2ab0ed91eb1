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
inline const std::string First_Prompt = "Enter first price: ";

// The error line of each input, line end included, and the one that only
// quorvel_0111 writes for the tax percent.
inline const std::string Input_Errors[4] = {"ERROR: First price must be at least 0 (zero) SEK\n",
                                            "ERROR: Last price must be at least as large as first price\n",
                                            "ERROR: Stride must be at least 0.01\n",
                                            "ERROR: Tax percentage must be in interval [0, 100]\n"};
inline const std::string Tax_Negative_Error = "ERROR: Tax percentage must be at least 0\n";

// Four inputs, one a line, and the ENTER line.
inline std::string Dialogue(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
  return a + "\n" + b + "\n" + c + "\n" + d + "\n\n";
}
