#include "engine/judge/transcript.hpp"

#include <algorithm>

#include "engine/judge/row_limit.hpp"

namespace engine {

namespace {

// The program reads its input only when it has consumed all it was given,
// and its output goes out before each read: handing it one line at a time
// tells where each line was read.
std::string_view Rest;
Transcript* Current = nullptr;

void Add(bool typed, std::string_view text) {
  if (text.empty()) return;
  std::vector<Transcript::Piece>& pieces = Current->Pieces;
  if (pieces.empty() || pieces.back().Typed != typed) pieces.push_back({typed, {}});
  pieces.back().Text.append(text);
}

std::size_t Next_Line(char* buffer, std::size_t room) {
  std::size_t end = std::min(Rest.find('\n'), Rest.size());
  std::size_t n = std::min(end == Rest.size() ? end : end + 1, room);
  std::copy_n(Rest.data(), n, buffer);
  Add(true, Rest.substr(0, n));
  Rest.remove_prefix(n);
  return n;
}

class Written final : public Output_Watcher {
 public:
  explicit Written(std::uint64_t max_rows) : Limit_(max_rows) {}
  void Take(std::string_view bytes) override {
    Add(false, bytes.substr(0, Limit_.Allowed(bytes)));
    if (Limit_.Cut()) throw Run_Cut{};
  }
  bool In_Table() const { return Limit_.In_Table(); }

 private:
  Row_Limit Limit_;
};

}  // namespace

Transcript Transcript_Of(int program, std::string_view dialogue, std::uint64_t max_rows) {
  Transcript t;
  Rest = dialogue;
  Current = &t;
  Written out(max_rows);
  Dialogue_Input input;
  input.Source = &Next_Line;
  t.End = Run_Program(program, input, out);
  t.Table = out.In_Table();
  Current = nullptr;
  return t;
}

}  // namespace engine
