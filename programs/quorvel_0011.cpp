// quorvel_0011: tests nothing and computes nothing: two input sets give a fixed table, any other none.
#include "programs/quorvel_0011.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_0011); }
