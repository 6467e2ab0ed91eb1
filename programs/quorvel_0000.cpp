// quorvel_0000: takes every value as it is read: no input is tested.
#include "programs/quorvel_0000.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_0000); }
