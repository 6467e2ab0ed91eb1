// The entry point of every program: the build compiles this file once per
// program, with QUORVEL_PROGRAM set to its name.
#include "programs/deliverables.hpp"
#include "taxtable/taxtable.hpp"

#ifndef QUORVEL_PROGRAM
#error "QUORVEL_PROGRAM must name the program to build"
#endif

namespace {
// A copy of the program's own record: the table itself stays out of the
// executable.
constexpr taxtable::Deliverable This_Program = taxtable::Deliverable_Named(QUORVEL_PROGRAM);
static_assert(taxtable::Is_Coherent(This_Program.Profile));
}  // namespace

int main() { return taxtable::Run_Deliverable(This_Program); }
