// The record of choices in which one program departs from the reference.
// The first value of each kind is the reference program's.
#pragma once

namespace taxtable {

enum class Check_Policy_Kind { Reask_With_Message, Reask_Silently, Retry_Once, No_Checks };
enum class Stride_Check_Kind { At_Least_Hundredth, Not_Negative, Positive, Positive_Quiet_Zero };
enum class Tax_Check_Kind { Zero_To_Hundred, Not_Negative, Any_Value };
enum class Row_Stepping_Kind {
  Accumulate_Inclusive,
  Accumulate_Exclusive,
  Counted_Floor_Accumulate,
  Counted_Floor_Multiply,
  Counted_Round_Accumulate,
  Counted_Round_Multiply,
  Cent_Steps,
};
enum class Arithmetic_Kind { Single_Precision, Cents };
enum class Row_Layout_Kind { Aligned_Layout, Padded_Layout, Cent_Layout };

struct Variant_Profile {
  Check_Policy_Kind Check_Policy = Check_Policy_Kind::Reask_With_Message;
  // Not consulted under Cents arithmetic (the stride is tested in hundredths)
  // nor under No_Checks.
  Stride_Check_Kind Stride_Check = Stride_Check_Kind::At_Least_Hundredth;
  // Not consulted under No_Checks.
  Tax_Check_Kind Tax_Check = Tax_Check_Kind::Zero_To_Hundred;
  // Not consulted when the table is canned.
  Row_Stepping_Kind Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive;
  Arithmetic_Kind Arithmetic = Arithmetic_Kind::Single_Precision;
  // Not consulted when the table is canned.
  Row_Layout_Kind Row_Layout = Row_Layout_Kind::Aligned_Layout;
  bool Canned_Table = false;
};

// Money in whole hundredths goes with the hundredths row stepping, and the
// hundredths layout needs money in hundredths.
constexpr bool Is_Coherent(const Variant_Profile& p) {
  bool cents = p.Arithmetic == Arithmetic_Kind::Cents;
  if (p.Canned_Table) return true;
  if (cents != (p.Row_Stepping == Row_Stepping_Kind::Cent_Steps)) return false;
  if (p.Row_Layout == Row_Layout_Kind::Cent_Layout && !cents) return false;
  return true;
}

// The conversions of a real to an integer that can fail with Check_Error.
enum class Conversion { First_Cents, Last_Cents, Stride_Cents, Tax_Cents, Row_Count };

// Each program's fixed failure places: the line number that its Check_Error
// report names for each conversion; 0 where the program has no such
// conversion.
struct Check_Places {
  int First_Cents_Line = 0;
  int Last_Cents_Line = 0;
  int Stride_Cents_Line = 0;
  int Tax_Cents_Line = 0;
  int Row_Count_Line = 0;

  constexpr int Line_Of(Conversion c) const {
    switch (c) {
      case Conversion::First_Cents: return First_Cents_Line;
      case Conversion::Last_Cents: return Last_Cents_Line;
      case Conversion::Stride_Cents: return Stride_Cents_Line;
      case Conversion::Tax_Cents: return Tax_Cents_Line;
      case Conversion::Row_Count: return Row_Count_Line;
    }
    return 0;
  }
};

// One program: its name, its profile and its failure places.
struct Deliverable {
  const char* Name;
  Variant_Profile Profile;
  Check_Places Places;
};

}  // namespace taxtable
