// quorvel_0111: accepts any tax percent that is not negative, with its own error line.
#include "programs/quorvel_0111.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_0111); }
