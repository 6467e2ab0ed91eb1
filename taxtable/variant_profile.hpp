// The record of choices in which one deliverable departs from the reference.
// The first value of each field is the reference program's.
#pragma once

namespace taxtable {

enum class Check_Policy { Reask_With_Message, Reask_Silently, Retry_Once, No_Checks };
enum class Stride_Check { At_Least_Hundredth, Not_Negative, Positive, Positive_Quiet_Zero };
enum class Tax_Check { Zero_To_Hundred, Not_Negative, Any_Value };
enum class Row_Stepping {
  Accumulate_Inclusive,
  Accumulate_Exclusive,
  Counted_Floor_Accumulate,
  Counted_Floor_Multiply,
  Counted_Round_Accumulate,
  Counted_Round_Multiply,
  Cent_Steps,
};
enum class Arithmetic { Single_Precision, Cents };
enum class Row_Layout { Aligned_Layout, Padded_Layout, Cent_Layout };

struct Variant_Profile {
  taxtable::Check_Policy Check_Policy = taxtable::Check_Policy::Reask_With_Message;
  // Not consulted under Cents arithmetic (the stride is tested in hundredths)
  // nor under No_Checks.
  taxtable::Stride_Check Stride_Check = taxtable::Stride_Check::At_Least_Hundredth;
  // Not consulted under No_Checks.
  taxtable::Tax_Check Tax_Check = taxtable::Tax_Check::Zero_To_Hundred;
  // Not consulted when the table is canned.
  taxtable::Row_Stepping Row_Stepping = taxtable::Row_Stepping::Accumulate_Inclusive;
  taxtable::Arithmetic Arithmetic = taxtable::Arithmetic::Single_Precision;
  // Not consulted when the table is canned.
  taxtable::Row_Layout Row_Layout = taxtable::Row_Layout::Aligned_Layout;
  bool Canned_Table = false;
};

inline constexpr Variant_Profile Reference_Profile{};

// Money in whole hundredths goes with the hundredths row stepping, and the
// hundredths layout needs money in hundredths.
constexpr bool Is_Coherent(const Variant_Profile& p) {
  bool cents = p.Arithmetic == Arithmetic::Cents;
  if (p.Canned_Table) return true;
  if (cents != (p.Row_Stepping == Row_Stepping::Cent_Steps)) return false;
  if (p.Row_Layout == Row_Layout::Cent_Layout && !cents) return false;
  return true;
}

// The source lines of the conversions that can fail with Check_Error, as the
// failure report names them; 0 where the deliverable has no such conversion.
struct Check_Places {
  int First_Cents = 0;
  int Last_Cents = 0;
  int Stride_Cents = 0;
  int Tax_Cents = 0;
  int Row_Count = 0;
};

// One program: its name, its profile and the places of its conversions.
struct Deliverable {
  const char* Name;
  Variant_Profile Profile;
  Check_Places Places;
};

}  // namespace taxtable
