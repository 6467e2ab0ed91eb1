// The tax table dialogue.
#pragma once

#include "taxtable/table_inputs.hpp"
#include "taxtable/variant_profile.hpp"

namespace taxtable {

// Runs the whole dialogue once: opening lines, the four inputs, the table
// and the closing wait. Failures of the console layer pass out of it.
void Run_Dialogue(const Variant_Profile& profile);

// Writes the rows of the table for accepted inputs.
void Write_Rows(const Variant_Profile& profile, const Table_Inputs& in);

// Runs a program as a whole process run and returns its exit status.
int Run_Deliverable(const Deliverable& d);

}  // namespace taxtable
