// quorvel_0001: accepts any stride that is not negative, zero included.
#include "programs/quorvel_0001.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_0001); }
