// quorvel_0101: writes each row with fixed runs of spaces between narrow fields.
#include "programs/quorvel_0101.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_0101); }
