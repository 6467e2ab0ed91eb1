// quorvel_1010: decides the number of rows in advance from the floor of the step count; each price is computed afresh.
#include "programs/quorvel_1010.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_1010); }
