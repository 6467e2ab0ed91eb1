// quorvel_1110: accepts any tax percent.
#include "programs/quorvel_1110.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_1110); }
