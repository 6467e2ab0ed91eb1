// quorvel_1000: decides the number of rows in advance, rounding the step count; the prices are accumulated.
#include "programs/quorvel_1000.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_1000); }
