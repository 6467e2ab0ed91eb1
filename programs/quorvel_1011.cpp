// quorvel_1011: decides the number of rows in advance from the floor of the step count; the prices are accumulated.
#include "programs/quorvel_1011.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_1011); }
