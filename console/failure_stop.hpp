// The program frame's one failure stop.
#pragma once

#include <string_view>

#include "console/failures.hpp"
#include "console/output.hpp"

namespace console {

// Delivers what is pending on standard output (unless writing it is what
// failed), writes the one-line report "<program>: <kind>" to standard error,
// and gives the exit status 1. A Check_Error names its place:
// "<program>: Check_Error at <program>:<line>".
int Stop(std::string_view program, std::string_view kind, int line, bool deliver_output);

// Runs body() as the whole run of a program; returns the process exit status.
// place_of(conversion) gives the line that the report of a Check_Error names.
template <class Body, class Place_Of>
int Run_Program(std::string_view program, Body&& body, Place_Of&& place_of) {
  try {
    body();
    Flush();
    return 0;
  } catch (const Data_Error&) {
    return Stop(program, "Data_Error", 0, true);
  } catch (const End_Error&) {
    return Stop(program, "End_Error", 0, true);
  } catch (const Input_Error&) {
    return Stop(program, "Input_Error", 0, true);
  } catch (const Check_Error& e) {
    return Stop(program, "Check_Error", place_of(e.Conversion), true);
  } catch (const Output_Error&) {
    return Stop(program, "Output_Error", 0, false);
  }
}

}  // namespace console
