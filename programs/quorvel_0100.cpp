// quorvel_0100: the reference program.
#include "programs/quorvel_0100.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_0100); }
