// Every finite float read back from its 9-significant-digit text and from
// its shortest round-trip text (float_texts.hpp), each in exponent form and
// in plain form: Get must give the float itself, bit for bit.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "code_under_test.hpp"
#include "float_texts.hpp"
#include "plain_form.hpp"
#include "sweep_runner.hpp"

namespace {

std::uint64_t Stride = 1;

// Texts are read a block at a time from one buffer: four texts a float, one
// a line.
constexpr int Texts_Per_Float = 4;
constexpr int Batch = 4096;
constexpr const char* Form_Names[Texts_Per_Float] = {"9 digits, exponent form", "9 digits, plain form",
                                                     "shortest, exponent form", "shortest, plain form"};

// The largest finite float, exactly. A text above it is refused with
// Data_Error even where it would round down to it: so are both texts of the
// largest float, 3.40282347e+38 and 3.4028235e+38.
constexpr std::string_view Largest = "340282346638528859811704183484516925440";

bool Beyond_Largest(std::string_view plain) {
  if (!plain.empty() && plain[0] == '-') plain.remove_prefix(1);
  if (plain.find('.') != std::string_view::npos) return false;  // below 10^9
  return plain.size() > Largest.size() || (plain.size() == Largest.size() && plain > Largest);
}

// Reads the four texts of each of the given patterns; infinities and NaN
// are skipped.
void Check_Patterns(const std::uint32_t* given, int n, sweep::Tally& tally) {
  static thread_local std::string text;
  std::uint32_t patterns[Batch];
  bool refused[2 * Batch];  // by pattern and kind of text (9 digits, shortest)
  text.clear();
  int count = 0;
  for (int i = 0; i < n; ++i) {
    std::uint32_t bits = given[i];
    if (((bits >> 23) & 0xFF) == 0xFF) continue;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    patterns[count++] = bits;
    char exponent_form[64];
    char plain[128];
    for (int shortest = 0; shortest < 2; ++shortest) {
      char* end =
          shortest != 0 ? sweep::Shortest_Text(value, exponent_form) : sweep::Nine_Digit_Text(value, exponent_form);
      int length = static_cast<int>(end - exponent_form);
      text.append(exponent_form, static_cast<std::size_t>(length));
      text += '\n';
      char* plain_end = sweep::Plain_Form(exponent_form, length, plain);
      refused[2 * (count - 1) + shortest] =
          Beyond_Largest(std::string_view(plain, static_cast<std::size_t>(plain_end - plain)));
      text.append(plain, plain_end);
      text += '\n';
    }
  }
  sweep::Read_From(text);
  std::size_t line_start = 0;
  for (int k = 0; k < count * Texts_Per_Float; ++k) {
    std::uint32_t want = patterns[k / Texts_Per_Float];
    bool want_refusal = refused[2 * (k / Texts_Per_Float) + (k % Texts_Per_Float) / 2];
    float got_value = 0;
    bool read = sweep::Read_Number(got_value);
    std::uint32_t got;
    std::memcpy(&got, &got_value, sizeof got);
    std::size_t line_end = text.find('\n', line_start);
    ++tally.Checked;
    if (read == want_refusal || (read && got != want)) {
      char what[256];
      std::snprintf(what, sizeof what, "bits 0x%08x, %s \"%s\": %s 0x%08x", want, Form_Names[k % Texts_Per_Float],
                    text.substr(line_start, line_end - line_start).c_str(), read ? "read" : "Data_Error", got);
      tally.Fail(what);
    }
    line_start = line_end + 1;
  }
}

// Zeros, the ends of the subnormals and of the finite range, both signs:
// checked on every stride as well.
constexpr std::uint32_t Edges[] = {0x80000000, 0x00000001, 0x80000001, 0x007FFFFF,
                                   0x00800000, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F7FFFFE};

void Check(std::uint64_t begin, std::uint64_t end, sweep::Tally& tally) {
  if (begin == 0) Check_Patterns(Edges, static_cast<int>(std::size(Edges)), tally);
  std::uint32_t patterns[Batch];
  for (std::uint64_t first = begin; first < end; first += Batch) {
    int n = 0;
    for (std::uint64_t i = first; i < end && i < first + Batch; ++i) {
      patterns[n++] = static_cast<std::uint32_t>(i * Stride);
    }
    Check_Patterns(patterns, n, tally);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The reader keeps its place in global state: one process a core.
  return sweep::Sweep_Bit_Patterns("read_sweep", argc, argv, Stride, Check, sweep::Workers::Processes,
                                   "each finite float read by Get from 4 texts: 9 significant digits and shortest "
                                   "round trip, each in exponent and in plain form");
}
