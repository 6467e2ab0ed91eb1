// quorvel_1101: stops before a price equal to the last price.
#include "programs/quorvel_1101.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_1101); }
