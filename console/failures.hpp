// The five ways a run can fail. Nothing in the dialogue catches them: they
// travel up to the program frame, which stops the run (see failure_stop.hpp).
#pragma once

namespace console {

// The characters at a number prompt do not form a number, or its value is
// beyond the single-precision range.
struct Data_Error {};

// Standard input ended where a number or a line was needed.
struct End_Error {};

// Standard input could not be read (a read error such as EIO, a directory,
// a closed descriptor). Its end is End_Error.
struct Input_Error {};

// A real did not fit the 32-bit integer it was converted to. Conversion says
// which conversion failed, as the code that converts numbers them; the
// program frame turns it into the place that the report names.
struct Check_Error {
  int Conversion;
};

// Standard output could not be written (closed, full disk, ...).
struct Output_Error {};

}  // namespace console
