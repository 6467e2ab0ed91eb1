// The four inputs of a table, as the dialogue accepted them.
#pragma once

#include <cstdint>

namespace taxtable {

// Under Cents arithmetic the first three are held in whole hundredths as
// well, and the rows use those alone.
struct Table_Inputs {
  float First_Price = 0;
  float Last_Price = 0;
  float Stride = 0;
  float Tax_Percent = 0;
  std::int32_t First_Cents = 0;
  std::int32_t Last_Cents = 0;
  std::int32_t Stride_Cents = 0;
};

}  // namespace taxtable
