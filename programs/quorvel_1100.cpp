// quorvel_1100: holds prices in whole hundredths and asks again without a word after a refused value.
#include "programs/quorvel_1100.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_1100); }
