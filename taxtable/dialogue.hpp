// The tax table dialogue.
#pragma once

#include <cstdint>

#include "taxtable/variant_profile.hpp"

namespace taxtable {

// The four accepted inputs. Under Cents arithmetic the first three are held
// in whole hundredths as well, and the rows use those alone.
struct Table_Inputs {
  float First_Price = 0;
  float Last_Price = 0;
  float Stride = 0;
  float Tax_Percent = 0;
  std::int32_t First_Cents = 0;
  std::int32_t Last_Cents = 0;
  std::int32_t Stride_Cents = 0;
};

// Runs the whole dialogue once: opening lines, the four inputs, the table
// and the closing wait. Failures of the console layer pass out of it.
void Run_Dialogue(const Variant_Profile& profile, const Check_Places& places);

// Writes the rows of the table for accepted inputs.
void Write_Rows(const Variant_Profile& profile, const Check_Places& places, const Table_Inputs& in);

// Runs a deliverable as a whole program and returns its exit status.
int Run_Deliverable(const Deliverable& d);

}  // namespace taxtable
