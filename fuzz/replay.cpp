// Replays fuzz inputs without libFuzzer: replay <target> <file or directory>...
// Every file (every file of a directory) is checked as one input; a broken
// check aborts. Used by ctest on the seed corpus, and to rerun a crash input
// in an ordinary build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "checks.hpp"

int main(int argc, char** argv) {
  if (argc < 3 || !fuzz::Is_Target(argv[1])) {
    std::fprintf(stderr, "usage: %s <reader|quorvel_XXXX> <file or directory>...\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (int i = 2; i < argc; ++i) {
    std::filesystem::path path = argv[i];
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else {
      files.push_back(path);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "%s: no inputs to replay\n", argv[0]);
    return 2;
  }
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
      return 2;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::Check_By_Name(argv[1], bytes);
  }
  std::printf("%s: %zu inputs replayed\n", argv[1], files.size());
  return 0;
}
