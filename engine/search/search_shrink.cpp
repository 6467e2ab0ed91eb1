// Shrinking a dialogue found by the search, and merging two of them.
#include <algorithm>
#include <cstddef>

#include "engine/search/detail/search_parts.hpp"

namespace engine::detail {

namespace {

// A line seen as blanks, a number in the input syntax, and the rest.
struct Number_Line {
  std::string Blanks, Sign, Whole, Fraction, Exponent, Rest;
  bool Point = false;
  bool Found = false;
  std::string Text() const { return Blanks + Sign + Whole + (Point ? "." : "") + Fraction + Exponent + Rest; }
};

Number_Line Split_Number(const std::string& line) {
  Number_Line n;
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  n.Blanks = line.substr(0, i);
  std::size_t start = i;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) n.Sign = line[i++];
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') n.Whole += line[i++];
  if (i < line.size() && line[i] == '.') {
    n.Point = true;
    ++i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') n.Fraction += line[i++];
  }
  n.Found = !n.Whole.empty() || !n.Fraction.empty();
  if (!n.Found) {
    n = Number_Line{};
    n.Rest = line;
    return n;
  }
  if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
    std::size_t digits = j;
    while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
    if (j > digits) {
      n.Exponent = line.substr(i, j - i);
      i = j;
    }
  }
  (void)start;
  n.Rest = line.substr(i);
  return n;
}

// Simpler texts for one line: fewer characters or a smaller number.
std::vector<std::string> Simpler_Lines(const std::string& line) {
  std::vector<std::string> out;
  auto add = [&](const std::string& t) {
    if (t != line && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  };
  add("");
  const Number_Line n = Split_Number(line);
  if (n.Found) {
    add("0");
    add("1");
    Number_Line m = n;
    m.Rest.clear();
    add(m.Text());  // the number alone
    m = n;
    m.Blanks.clear();
    add(m.Text());
    if (!n.Sign.empty()) {
      m = n;
      m.Sign.clear();
      add(m.Text());
    }
    if (!n.Exponent.empty()) {
      m = n;
      m.Exponent.clear();
      add(m.Text());
      // A power of ten less.
      m = n;
      std::string e = n.Exponent;
      std::size_t last = e.size() - 1;
      if (e[last] > '0') {
        --e[last];
        m.Exponent = e;
        add(m.Text());
      }
    }
    if (n.Point) {
      m = n;
      m.Point = false;
      m.Fraction.clear();
      if (m.Whole.empty()) m.Whole.assign(1, '0');
      add(m.Text());
      if (!n.Fraction.empty()) {
        m = n;
        m.Fraction.pop_back();
        if (m.Fraction.empty() && m.Whole.empty()) m.Whole.assign(1, '0');
        add(m.Text());
      }
    }
    if (n.Whole.size() > 1) {
      m = n;
      if (m.Whole[0] == '0') {
        m.Whole.erase(0, 1);  // a leading zero
      } else {
        m.Whole.pop_back();  // a tenth of the magnitude
      }
      add(m.Text());
    }
    if (!n.Whole.empty() && n.Whole[0] > '1') {
      m = n;
      m.Whole[0] = '1';
      add(m.Text());
      m.Whole.assign(n.Whole.size(), '0');
      m.Whole[0] = '1';
      add(m.Text());
    }
  }
  if (line.size() <= 24) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      std::string t = line;
      t.erase(i, 1);
      add(t);
    }
  }
  return out;
}

struct Slot {
  std::string Waiting_At;  // what the reference shows while it waits for these lines
  std::vector<std::string> Lines;
};

// The lines of a dialogue by the prompt the reference answers them at: a
// new slot begins where what it shows while waiting changes.
std::vector<Slot> Slots_Of(Black_Box& box, const Draft& d) {
  std::vector<Slot> slots;
  Draft prefix;
  for (const std::string& line : d.Lines) {
    std::string waiting = box.Reference_Output(prefix).Waiting_At;
    if (slots.empty() || slots.back().Waiting_At != waiting) slots.push_back({waiting, {}});
    slots.back().Lines.push_back(line);
    prefix.Lines.push_back(line);
  }
  return slots;
}

const Slot* Find(const std::vector<Slot>& slots, const std::string& waiting) {
  for (const Slot& s : slots) {
    if (s.Waiting_At == waiting) return &s;
  }
  return nullptr;
}

// b's lines, with a's lines before the last one at each prompt put first
// (early) or just before b's last line there.
Draft Probes_Into(const std::vector<Slot>& a, const std::vector<Slot>& b, bool early, bool open_end) {
  Draft d;
  d.Open_End = open_end;
  for (const Slot& s : b) {
    const Slot* other = Find(a, s.Waiting_At);
    std::vector<std::string> probes;
    if (other != nullptr) probes.assign(other->Lines.begin(), other->Lines.end() - 1);
    if (early) {
      d.Lines.insert(d.Lines.end(), probes.begin(), probes.end());
      d.Lines.insert(d.Lines.end(), s.Lines.begin(), s.Lines.end());
    } else {
      d.Lines.insert(d.Lines.end(), s.Lines.begin(), s.Lines.end() - 1);
      d.Lines.insert(d.Lines.end(), probes.begin(), probes.end());
      d.Lines.push_back(s.Lines.back());
    }
  }
  return d;
}

}  // namespace

std::vector<Draft> Shrink_Steps(const Draft& d) {
  std::vector<Draft> out;
  const std::size_t n = d.Lines.size();
  for (std::size_t size = std::max<std::size_t>(1, n / 2);; size /= 2) {
    for (std::size_t start = 0; start + size <= n; start += size) {
      Draft c = d;
      c.Lines.erase(c.Lines.begin() + static_cast<std::ptrdiff_t>(start),
                    c.Lines.begin() + static_cast<std::ptrdiff_t>(start + size));
      if (c.Lines.empty()) c.Open_End = false;
      out.push_back(std::move(c));
    }
    if (size <= 1) break;
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::string& t : Simpler_Lines(d.Lines[i])) {
      Draft c = d;
      c.Lines[i] = std::move(t);
      out.push_back(std::move(c));
    }
  }
  if (!d.Open_End && n > 0) {
    Draft c = d;
    c.Open_End = true;
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<Draft> Merges(Black_Box& box, const Draft& a, const Draft& b) {
  const std::vector<Slot> sa = Slots_Of(box, a), sb = Slots_Of(box, b);
  std::vector<Draft> out;
  for (bool early : {true, false}) {
    out.push_back(Probes_Into(sa, sb, early, b.Open_End));
    out.push_back(Probes_Into(sb, sa, early, a.Open_End));
  }
  // Crossed at a prompt: a's lines up to it, b's from it on, and the other way.
  for (const auto& [x, y] : {std::pair{&sa, &sb}, std::pair{&sb, &sa}}) {
    for (std::size_t k = 1; k < x->size(); ++k) {
      const Slot* at = Find(*y, (*x)[k].Waiting_At);
      if (at == nullptr) continue;
      Draft d;
      for (std::size_t i = 0; i < k; ++i) d.Lines.insert(d.Lines.end(), (*x)[i].Lines.begin(), (*x)[i].Lines.end());
      bool from_here = false;
      for (const Slot& s : *y) {
        from_here = from_here || &s == at;
        if (from_here) d.Lines.insert(d.Lines.end(), s.Lines.begin(), s.Lines.end());
      }
      d.Open_End = (y == &sb ? b : a).Open_End;
      out.push_back(std::move(d));
    }
  }
  return out;
}

}  // namespace engine::detail
