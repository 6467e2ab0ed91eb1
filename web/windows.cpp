#include "web/windows.hpp"

#include <algorithm>

#include "engine/judge/row_limit.hpp"

namespace web {

namespace {

// Takes text as it comes, line by line, and keeps the lines of the window.
class Window_Taker {
 public:
  Window_Taker(std::uint64_t from, std::uint64_t count, std::size_t max_bytes)
      : From_(from), Count_(count), Max_Bytes_(max_bytes) {
    W_.From = from;
    W_.To = from;
  }

  void Add(bool typed, std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::size_t n = end == std::string_view::npos ? text.size() : end + 1;
      if (!Full_ && Line_ >= From_ && Line_ - From_ < Count_) Take(typed, text.substr(0, n));
      if (end == std::string_view::npos) {
        Open_ = true;
      } else {
        ++Line_;
        Open_ = false;
        Full_ = Full_ || Taken_ >= Max_Bytes_;
      }
      text.remove_prefix(n);
    }
  }

  Window Done() {
    W_.Lines = Line_ + (Open_ ? 1 : 0);
    return std::move(W_);
  }

 private:
  void Take(bool typed, std::string_view part) {
    const std::size_t room = Max_Bytes_ - Taken_;
    if (part.size() > room) {
      part = part.substr(0, room);
      Full_ = true;
      W_.Cut = true;
    }
    if (part.empty()) return;
    if (W_.Pieces.empty() || W_.Pieces.back().Typed != typed) W_.Pieces.push_back({typed, {}});
    W_.Pieces.back().Text.append(part);
    Taken_ += part.size();
    W_.To = Line_ + 1;
  }

  std::uint64_t From_, Count_;
  std::size_t Max_Bytes_;
  std::uint64_t Line_ = 0;
  bool Open_ = false;  // a line has begun and not ended
  bool Full_ = false;
  std::size_t Taken_ = 0;
  Window W_;
};

// The run reads its input one line at a time, so that each line shows where
// it was read: the program reads only when it has used all it was given, and
// its output goes out before each read.
std::string_view Rest;
Window_Taker* Taker = nullptr;

std::size_t Next_Line(char* buffer, std::size_t room) {
  const std::size_t end = std::min(Rest.find('\n'), Rest.size());
  const std::size_t n = std::min(end == Rest.size() ? end : end + 1, room);
  std::copy_n(Rest.data(), n, buffer);
  Taker->Add(true, Rest.substr(0, n));
  Rest.remove_prefix(n);
  return n;
}

class Written final : public engine::Output_Watcher {
 public:
  explicit Written(std::uint64_t max_rows) : Limit_(max_rows) {}
  void Take(std::string_view bytes) override {
    Taker->Add(false, bytes.substr(0, Limit_.Allowed(bytes)));
    if (Limit_.Cut()) throw engine::Run_Cut{};
  }
  bool In_Table() const { return Limit_.In_Table(); }

 private:
  engine::Row_Limit Limit_;
};

}  // namespace

Window Transcript_Lines(int program, std::string_view dialogue, std::uint64_t max_rows, std::uint64_t from,
                        std::uint64_t count, std::size_t max_bytes, engine::Run_Ending& end, bool& table) {
  Window_Taker taker(from, count, max_bytes);
  Rest = dialogue;
  Taker = &taker;
  Written out(max_rows);
  engine::Dialogue_Input input;
  input.Source = &Next_Line;
  end = engine::Run_Program(program, input, out);
  table = out.In_Table();
  Taker = nullptr;
  return taker.Done();
}

Window Dialogue_Lines(std::string_view dialogue, std::uint64_t from, std::uint64_t count, std::size_t max_bytes) {
  Window_Taker taker(from, count, max_bytes);
  taker.Add(false, dialogue);
  return taker.Done();
}

}  // namespace web
