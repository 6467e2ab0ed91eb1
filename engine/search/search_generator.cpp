// New dialogues for the search: four values and a last line, each value of a
// kind that testing heuristics suggest (zero, boundaries, negatives, around a
// hundred, tiny and huge magnitudes, texts that round, other number syntax,
// words and blanks), now and then a value before it that the prompt may
// refuse, a blank line, or the end of the input before the dialogue's end.
// The kinds that find something gain weight; numbers the reference writes
// are typed back.
#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/search/detail/search_parts.hpp"

namespace engine::detail {

namespace {

enum Kind {
  Zero,
  Small_Integer,
  Round,
  Decimal,
  Near_Hundredth,
  Negative,
  Around_Hundred,
  Huge,
  Tiny,
  Rounding_Text,
  Other_Syntax,
  Not_A_Number,
  Reached_By_Steps,  // the first value plus a whole number of strides, or near it
  Planned_Stride,    // the stride the value before was planned with
  Observed,          // a number the reference wrote
  Kinds
};

constexpr int Slots = 4;
constexpr int Start_Weight = 10;
// A last price a whole number of strides away, and that stride, are the
// boundary of every stepping loop: tried more often from the start.
constexpr int Boundary_Weight = 40;
constexpr int Most_Weight = 400;

template <std::size_t N>
std::string Pick(Random& r, const std::array<const char*, N>& texts) {
  return texts[Below(r, N)];
}

std::string Digits(Random& r, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('0' + Below(r, 10));
  return s;
}

// A decimal text as a whole number of millionths, when it is one.
bool Millionths(std::string_view text, long long& value) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+')) text.remove_prefix(1);
  long long whole = 0, fraction = 0;
  int fraction_digits = 0;
  bool point = false, any = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (!point) {
        if (whole > 1'000'000'000'000LL) return false;
        whole = whole * 10 + (c - '0');
      } else if (fraction_digits < 6) {
        fraction = fraction * 10 + (c - '0');
        ++fraction_digits;
      } else {
        return false;
      }
    } else {
      return false;
    }
  }
  if (!any) return false;
  for (int i = fraction_digits; i < 6; ++i) fraction *= 10;
  value = (whole * 1'000'000 + fraction) * (negative ? -1 : 1);
  return true;
}

std::string From_Millionths(long long v) {
  char buffer[48];
  const long long magnitude = v < 0 ? -v : v;
  std::snprintf(buffer, sizeof buffer, "%s%lld.%06lld", v < 0 ? "-" : "", magnitude / 1'000'000, magnitude % 1'000'000);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

bool Is_Number_Start(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A number of random size and precision, now and then with an exponent:
// the generic value that stands in for an empty list of numbers.
std::string Any_Number(Random& r) {
  const std::size_t count = 1 + Below(r, 12);
  const std::size_t point = Below(r, count + 1);
  std::string s;
  if (point == 0) s.push_back('0');
  for (std::size_t i = 0; i < count; ++i) {
    if (i == point) s.push_back('.');
    s.push_back(static_cast<char>(i == 0 ? '1' + Below(r, 9) : '0' + Below(r, 10)));
  }
  if (Below(r, 8) == 0) {
    s.push_back('e');
    if (Below(r, 2) == 0) s.push_back('-');
    s.append(std::to_string(Below(r, 50)));
  }
  return s;
}

// A few characters of those number texts are made of, and others: the
// generic value that stands in for an empty list of odd texts.
std::string Any_Text(Random& r) {
  static constexpr std::string_view Alphabet = "0123456789+-.,eEx _\t";
  std::string s;
  const std::size_t count = Below(r, 5);
  for (std::size_t i = 0; i < count; ++i) s += Alphabet[Below(r, Alphabet.size())];
  return s;
}

}  // namespace

std::string Generator::Listed(Value_List list, bool number) {
  const std::vector<std::string>& values = Values_.Of(list);
  if (values.empty()) return number ? Any_Number(Random_) : Any_Text(Random_);
  return values[Below(Random_, values.size())];
}

Generator::Generator(std::uint64_t seed, const Search_Values& values)
    : Values_(values), Random_(seed), Weights_(Slots, std::vector<int>(Kinds, Start_Weight)) {
  for (int slot = 0; slot < Slots; ++slot) {
    Weights_[static_cast<std::size_t>(slot)][Reached_By_Steps] = slot == 1 ? Boundary_Weight : 0;
    Weights_[static_cast<std::size_t>(slot)][Planned_Stride] = slot == 2 ? Boundary_Weight : 0;
    Weights_[static_cast<std::size_t>(slot)][Observed] = 0;  // until something is observed
  }
}

std::string Generator::Of_Kind(int kind, std::string_view first) {
  Random& r = Random_;
  switch (kind) {
    case Zero: return Listed(Value_List::Zero, true);
    case Small_Integer: return std::to_string(1 + Below(r, 20));
    case Round: return Listed(Value_List::Round, true);
    case Decimal: {
      std::string s = std::to_string(Below(r, 3) == 0 ? 0 : Below(r, 30));
      s += '.';
      s += Digits(r, 1 + static_cast<int>(Below(r, 2)));
      return s;
    }
    case Near_Hundredth: return Listed(Value_List::Near_Hundredth, true);
    case Negative: {
      std::string s = Of_Kind(static_cast<int>(1 + Below(r, 4)), first);
      if (s[0] != '-') s.insert(0, 1, '-');
      return s;
    }
    case Around_Hundred: return Listed(Value_List::Around_Hundred, true);
    case Huge: {
      std::string s = Listed(Value_List::Huge, true);
      if (Below(r, 3) == 0 && s.find('e') == std::string::npos) {
        std::string lead(1, static_cast<char>('1' + Below(r, 9)));
        s = lead.append(s);
      }
      if (Below(r, 3) == 0 && s.find_first_of(".e") == std::string::npos) {
        s += '.';
        s += Digits(r, 2);
      }
      return s;
    }
    case Tiny: return Listed(Value_List::Tiny, true);
    case Rounding_Text: return Listed(Value_List::Rounding, true);
    case Other_Syntax: return Listed(Value_List::Other_Syntax, false);
    case Not_A_Number: return Listed(Value_List::Not_A_Number, false);
    case Reached_By_Steps: {
      long long f = 0, s = 0;
      if (!Millionths(first, f) || !Millionths(Stride_, s) || s <= 0) return Of_Kind(Small_Integer, first);
      static const std::array<int, 9> steps = {1, 2, 3, 5, 10, 20, 50, 100, 1000};
      const long long k = steps[Below(r, steps.size())];
      long long last = f + k * s;
      switch (Below(r, 6)) {
        case 0: last += 1000; break;   // a thousandth more
        case 1: last -= 1000; break;   // a thousandth less
        case 2: last += s / 2; break;  // half a stride more
        default: break;
      }
      return From_Millionths(last);
    }
    case Planned_Stride: return Stride_;
    case Observed:
      if (Observed_.empty()) return Of_Kind(Decimal, first);
      return Observed_[Below(r, Observed_.size())];
    default: return "1";
  }
}

std::string Generator::Value(int slot, std::string_view first) {
  const std::vector<int>& w = Weights_[static_cast<std::size_t>(std::clamp(slot, 0, Slots - 1))];
  int total = 0;
  for (int x : w) total += x;
  int pick = static_cast<int>(Below(Random_, static_cast<std::size_t>(total)));
  int kind = 0;
  while (kind + 1 < Kinds && pick >= w[static_cast<std::size_t>(kind)]) pick -= w[static_cast<std::size_t>(kind++)];
  Used_.emplace_back(slot, kind);
  return Of_Kind(kind, first);
}

Draft Generator::Fresh() {
  Used_.clear();
  Random& r = Random_;
  static const std::array<int, 5> stride_kinds = {Decimal, Near_Hundredth, Small_Integer, Rounding_Text, Tiny};
  Stride_ = Of_Kind(stride_kinds[Below(r, stride_kinds.size())], "");
  Draft d;
  std::string first;
  for (int slot = 0; slot < Slots; ++slot) {
    const std::size_t probes = Below(r, 20) < 12 ? 0 : Below(r, 3) == 0 ? 2 : 1;
    for (std::size_t i = 0; i < probes; ++i) d.Lines.push_back(Value(slot, first));
    if (Below(r, 20) == 0) d.Lines.emplace_back();
    d.Lines.push_back(Value(slot, first));
    if (slot == 0) first = d.Lines.back();
    if (Below(r, 25) == 0) return d;  // the input ends here
  }
  switch (Below(r, 10)) {
    case 0: break;  // no last line: the input ends at the closing prompt
    case 1: d.Lines.push_back(Pick(r, std::array{"x", "5", " ", "\r"})); break;
    default: d.Lines.emplace_back(); break;
  }
  d.Open_End = Below(r, 20) == 0;
  return d;
}

void Generator::Reward(int amount) {
  for (auto [slot, kind] : Used_) {
    int& w = Weights_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(kind)];
    w = std::min(Most_Weight, w + amount);
  }
}

void Generator::Observe(std::string_view output) {
  // Numbers written with two decimals: the rows' prices, taxes and totals.
  for (std::size_t i = 0; i + 3 < output.size(); ++i) {
    if (output[i] != '.' || i == 0 || output[i - 1] < '0' || output[i - 1] > '9') continue;
    if (output[i + 1] < '0' || output[i + 1] > '9' || output[i + 2] < '0' || output[i + 2] > '9') continue;
    std::size_t start = i;
    while (start > 0 && Is_Number_Start(output[start - 1]) && output[start - 1] != '.') --start;
    std::string number(output.substr(start, i + 3 - start));
    if (std::find(Observed_.begin(), Observed_.end(), number) != Observed_.end()) continue;
    if (Observed_.size() < 512) {
      Observed_.push_back(std::move(number));
    } else {
      Observed_[Below(Random_, Observed_.size())] = std::move(number);
    }
  }
  if (!Observed_.empty()) {
    for (std::vector<int>& w : Weights_) w[Observed] = std::max(w[Observed], Start_Weight);
  }
}

Draft Generator::Changed(const Draft& d) {
  Random& r = Random_;
  Draft c = d;
  const std::size_t changes = 1 + Below(r, 3);
  for (std::size_t n = 0; n < changes; ++n) {
    const std::size_t size = c.Lines.size();
    const std::size_t at = Below(r, size + 1);
    const int slot = static_cast<int>(std::min<std::size_t>(at, Slots - 1));
    const std::string first = c.Lines.empty() ? "" : c.Lines[0];
    switch (Below(r, 9)) {
      case 0:
      case 1:
        if (at < size) c.Lines[at] = Value(slot, first);
        break;
      case 2: c.Lines.insert(c.Lines.begin() + static_cast<std::ptrdiff_t>(at), Value(slot, first)); break;
      case 3:
        if (at < size) c.Lines.erase(c.Lines.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 4:
        if (at < size) c.Lines.insert(c.Lines.begin() + static_cast<std::ptrdiff_t>(at), c.Lines[at]);
        break;
      case 5: {  // a digit more or less, a sign, a power of ten
        if (at >= size || c.Lines[at].empty()) break;
        std::string& line = c.Lines[at];
        switch (Below(r, 5)) {
          case 0: line += static_cast<char>('0' + Below(r, 10)); break;
          case 1: line.pop_back(); break;
          case 2:
            if (line[0] == '-') {
              line.erase(0, 1);
            } else {
              line.insert(0, 1, '-');
            }
            break;
          case 3: line.insert(0, 1, '1'); break;
          default:
            line.insert(line.find_first_not_of("-+") == std::string::npos ? 0 : line.find_first_not_of("-+"), "0.");
            break;
        }
        break;
      }
      case 6: c.Lines.insert(c.Lines.begin() + static_cast<std::ptrdiff_t>(at), std::string()); break;
      case 7:
        if (at < size) c.Lines.resize(at);
        break;
      default: c.Open_End = !c.Open_End; break;
    }
  }
  if (c.Lines.size() > 64) c.Lines.resize(64);
  return c;
}

Draft Generator::Crossed(const Draft& a, const Draft& b) {
  Draft c;
  const std::size_t i = Below(Random_, a.Lines.size() + 1);
  const std::size_t j = Below(Random_, b.Lines.size() + 1);
  c.Lines.assign(a.Lines.begin(), a.Lines.begin() + static_cast<std::ptrdiff_t>(i));
  c.Lines.insert(c.Lines.end(), b.Lines.begin() + static_cast<std::ptrdiff_t>(j), b.Lines.end());
  c.Open_End = b.Open_End;
  if (c.Lines.size() > 64) c.Lines.resize(64);
  return c;
}

}  // namespace engine::detail
