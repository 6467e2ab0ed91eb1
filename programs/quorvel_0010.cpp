// quorvel_0010: refuses a value once, with its error line, then takes the next one untested; any positive stride is
// accepted.
#include "programs/quorvel_0010.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_0010); }
