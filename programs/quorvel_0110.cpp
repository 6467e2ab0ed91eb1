// quorvel_0110: holds money in whole hundredths and writes the rows from them.
#include "programs/quorvel_0110.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_0110); }
