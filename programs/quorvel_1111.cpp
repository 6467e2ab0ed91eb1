// quorvel_1111: decides the number of rows in advance, rounding the step count; each price is computed afresh.
#include "programs/quorvel_1111.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_1111); }
