// quorvel_1001: accepts any positive stride, and refuses a zero stride without an error line.
#include "programs/quorvel_1001.hpp"

#include "taxtable/taxtable.hpp"

int main() { return taxtable::Run_Deliverable(taxtable::Quorvel_1001); }
