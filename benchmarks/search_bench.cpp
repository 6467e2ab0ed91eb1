// The search of quorvel-compare --find from nothing (make bench): for a few
// seeds, the time until each variant was first told apart, until a single
// dialogue told apart all fifteen, and the dialogues it wrote, shrunk; then
// the goals: a dialogue for each variant within 10 s, a single dialogue for
// all fifteen within 60 s.
//   search_bench [SEEDS [FIRST]]   (default 3 seeds from 1)
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/search/dialogue_search.hpp"

namespace {

int Lines_Of(const std::string& text) {
  int n = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return !text.empty() && text.back() != '\n' ? n + 1 : n;
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int first = argc > 2 ? std::max(0, std::atoi(argv[2])) : 1;
  const int reference = engine::Reference_Program();
  double worst_each = 0, worst_one = 0;
  bool all_found = true, one_found = true;
  std::printf("\nquorvel-compare --find from nothing (budget 60 s, default row limit)\n");
  std::printf("  %-6s", "seed");
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (k != reference) std::printf(" %6s", std::string(engine::Program_Code(k)).c_str());
  }
  std::printf(" %8s %8s  %s\n", "all 15", "total", "written (lines/bytes, variants)");
  for (int seed = first; seed < first + seeds; ++seed) {
    engine::Search_Options o;
    o.Seed = static_cast<std::uint64_t>(seed);
    o.Wanted = static_cast<engine::Program_Set>(((1U << engine::Program_Count) - 1) & ~(1U << reference));
    const engine::Search_Result r = engine::Search_Dialogues(o);
    std::printf("  %-6d", seed);
    double each = 0;
    for (int k = 0; k < engine::Program_Count; ++k) {
      if (k == reference) continue;
      std::printf(" %6.3f", r.Seconds_To[k]);
      if (r.Seconds_To[k] < 0) all_found = false;
      each = std::max(each, r.Seconds_To[k]);
    }
    worst_each = std::max(worst_each, each);
    if (r.Seconds_To_One < 0) one_found = false;
    worst_one = std::max(worst_one, r.Seconds_To_One);
    std::printf(" %8.2f %8.2f ", r.Seconds_To_One, r.Seconds);
    for (const engine::Found_Dialogue& d : r.Dialogues) {
      std::printf(" %d/%zu,%d", Lines_Of(d.Text), d.Text.size(), std::popcount(static_cast<unsigned>(d.Told_Apart)));
    }
    std::printf("\n");
  }
  std::printf("  seconds from the start until the first dialogue told each variant apart, until one told all 15\n");
  std::printf("  apart (-1: never), and in all, with shrinking and merging; then each dialogue written\n");
  int status = 0;
  auto goal = [&](bool met, const char* text) {
    std::printf("  %s %s\n", met ? "met " : "MISS", text);
    if (!met) status = 1;
  };
  char text[128];
  std::snprintf(text, sizeof text, "a dialogue for each of the fifteen within 10 s (slowest seed: %.3f s)", worst_each);
  goal(all_found && worst_each <= 10, text);
  if (one_found) {
    std::snprintf(text, sizeof text, "a single dialogue for all fifteen within 60 s (slowest seed: %.2f s)", worst_one);
  } else {
    std::snprintf(text, sizeof text, "a single dialogue for all fifteen within 60 s (not found for every seed)");
  }
  goal(one_found && worst_one <= 60, text);
  return status;
}
