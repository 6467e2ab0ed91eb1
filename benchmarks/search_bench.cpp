// The search of quorvel-compare --find from nothing (make bench): for each
// seed, when each variant was first told apart, when the fifteenth was (in
// seconds and in dialogues judged), when a single dialogue first told apart
// all fifteen, and the dialogues written, shrunk; then the goals. With the
// built-in lists of values: a dialogue for each variant within 10 s, a
// single one for all fifteen within 20 s. With --values none (no list, no
// knowledge of the programs' number ranges): all fifteen told apart within
// 60 s, and a single dialogue for all fifteen reported with its time, or its
// absence stated.
//   search_bench [SEEDS [FIRST]] [--values none]   (default 8 seeds from 1)
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/search/dialogue_search.hpp"

namespace {

int Lines_Of(const std::string& text) {
  int n = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return !text.empty() && text.back() != '\n' ? n + 1 : n;
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 8, first = 1;
  bool none = false;
  for (int i = 1, number = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--values") == 0 && i + 1 < argc) {
      none = std::strcmp(argv[++i], "none") == 0;
    } else if (number++ == 0) {
      seeds = std::max(1, std::atoi(argv[i]));
    } else {
      first = std::max(0, std::atoi(argv[i]));
    }
  }
  const engine::Search_Values values = none ? engine::No_Values() : engine::Built_In_Values();
  const int reference = engine::Reference_Program();
  double worst_each = 0, worst_one = 0;
  bool all_found = true, one_found = true;
  std::printf("\nquorvel-compare --find from nothing (budget 60 s, default row limit), %s\n",
              none ? "--values none: no lists of values" : "the built-in lists of values");
  std::printf("  %-5s %9s %10s %9s %10s %8s  %s\n", "seed", "15/15 s", "dialogues", "one s", "dialogues", "total s",
              "written (lines/bytes, variants)");
  for (int seed = first; seed < first + seeds; ++seed) {
    engine::Search_Options o;
    o.Seed = static_cast<std::uint64_t>(seed);
    o.Wanted = static_cast<engine::Program_Set>(((1U << engine::Program_Count) - 1) & ~(1U << reference));
    o.Values = &values;
    const engine::Search_Result r = engine::Search_Dialogues(o);
    double each = 0;
    std::uint64_t judged = 0;
    bool found = true;
    for (int k = 0; k < engine::Program_Count; ++k) {
      if (k == reference) continue;
      if (r.Seconds_To[k] < 0) found = false;
      each = std::max(each, r.Seconds_To[k]);
      judged = std::max(judged, r.Judged_To[k]);
    }
    all_found = all_found && found;
    worst_each = std::max(worst_each, each);
    if (r.Seconds_To_One < 0) one_found = false;
    worst_one = std::max(worst_one, r.Seconds_To_One);
    char one[32] = "never", one_judged[32] = "-";
    if (r.Seconds_To_One >= 0) {
      std::snprintf(one, sizeof one, "%.2f", r.Seconds_To_One);
      std::snprintf(one_judged, sizeof one_judged, "%llu", static_cast<unsigned long long>(r.Judged_To_One));
    }
    std::printf("  %-5d %9.3f %10llu %9s %10s %8.2f ", seed, found ? each : -1.0,
                static_cast<unsigned long long>(judged), one, one_judged, r.Seconds);
    for (const engine::Found_Dialogue& d : r.Dialogues) {
      std::printf(" %d/%zu,%d", Lines_Of(d.Text), d.Text.size(), std::popcount(static_cast<unsigned>(d.Told_Apart)));
    }
    std::printf("\n");
  }
  std::printf("  seconds and dialogues judged from the start until the fifteenth variant was first told apart\n");
  std::printf("  (-1: never), until one dialogue told apart all fifteen, and in all, with shrinking and merging\n");
  int status = 0;
  auto goal = [&](bool met, const char* text) {
    std::printf("  %s %s\n", met ? "met " : "MISS", text);
    if (!met) status = 1;
  };
  char text[160];
  if (none) {
    std::snprintf(text, sizeof text, "all fifteen told apart within 60 s (slowest seed: %.3f s)", worst_each);
    goal(all_found && worst_each <= 60, text);
    std::printf("  %s\n", one_found ? "a single dialogue told apart all fifteen for every seed"
                                    : "no single dialogue told apart all fifteen for some seeds (never above)");
  } else {
    std::snprintf(text, sizeof text, "a dialogue for each of the fifteen within 10 s (slowest seed: %.3f s)",
                  worst_each);
    goal(all_found && worst_each <= 10, text);
    if (one_found) {
      std::snprintf(text, sizeof text, "a single dialogue for all fifteen within 20 s (slowest seed: %.2f s)",
                    worst_one);
    } else {
      std::snprintf(text, sizeof text, "a single dialogue for all fifteen within 20 s (not found for every seed)");
    }
    goal(one_found && worst_one <= 20, text);
  }
  return status;
}
