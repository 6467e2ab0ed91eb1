// The log of --find --log FILE: one JSON line an event, each whole, with
// the seconds since the search began (elapsed), the processor time of the
// tool until then (cpu) and the dialogues judged until then:
//
//   {"event":"told_apart","variant":"0011","elapsed":0.004,"cpu":0.004,"judged":12}
//   {"event":"best","told_apart":["0000",...],"count":9,"dialogue":"10\n12\n...",...}
//   {"event":"written","file":"found/found-01","told_apart":[...],...}
//   {"event":"end","reason":"all found","found":15,"one_dialogue":true,...}
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace compare {

class Search_Log {
 public:
  Search_Log() = default;
  ~Search_Log();
  Search_Log(const Search_Log&) = delete;
  Search_Log& operator=(const Search_Log&) = delete;

  // Creates the file (or empties it); false with errno set.
  bool Open(const std::string& path);
  // The clock of elapsed starts.
  void Start() { Start_ = std::chrono::steady_clock::now(); }
  // One event; fields: more JSON fields, each beginning with a comma. False
  // once a write has failed (errno of the first failure in Error()).
  bool Event(std::string_view name, std::uint64_t judged, std::string_view fields);
  bool Is_Open() const { return Fd_ >= 0; }
  int Error() const { return Error_; }

 private:
  int Fd_ = -1;
  int Error_ = 0;
  std::chrono::steady_clock::time_point Start_ = std::chrono::steady_clock::now();
};

}  // namespace compare
