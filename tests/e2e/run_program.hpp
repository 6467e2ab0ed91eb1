// Runs a built program as a script would: bytes on standard input, standard
// output and standard error captured, exit status returned.
#pragma once

#include <string>
#include <vector>

struct Program_Result {
  std::string Out;
  std::string Err;
  int Status = -1;  // exit status, or 128 + signal
};

std::string Program_Path(const std::string& name);

Program_Result Run_Program(const std::string& name, const std::string& input, const std::vector<std::string>& args = {},
                           bool empty_environment = false);

// The lines written between the column rule and the closing line, each with
// its line end.
std::string Table_Rows(const std::string& out);

// Splits text into lines without their line ends.
std::vector<std::string> Lines_Of(const std::string& text);

// The program names, in the order of the one table of the programs.
extern const std::vector<std::string> All_Programs;
