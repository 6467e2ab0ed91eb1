// Runs a built program as a script would: bytes on standard input, standard
// output and standard error captured, exit status returned.
#pragma once

#include <sys/types.h>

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

// A temporary file, already unlinked.
int Temp_File();

// Everything in the file fd from its start; closes fd.
std::string Read_File(int fd);

// Starts a program with in, out and err as its standard streams (-1: that
// stream closed) and no other descriptor open, SIGPIPE ignored or at its
// default. The caller waits for it. Only a start with SIGPIPE ignored
// touches this process's own SIGPIPE handling, for the moment of the start.
pid_t Start_Program(const std::string& name, int in, int out, int err, bool ignore_sigpipe = false);

// The exit status of a process that waitpid reported, or 128 + signal.
int Exit_Status(int wait_status);

// The lines written between the column rule and the closing line, each with
// its line end.
std::string Table_Rows(const std::string& out);

// Splits text into lines without their line ends.
std::vector<std::string> Lines_Of(const std::string& text);

// The program names, in the order of the one table of the programs.
extern const std::vector<std::string> All_Programs;
