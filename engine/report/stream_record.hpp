// The records of quorvel-compare --stream: one JSON line a dialogue, in the
// JSON format's own words, for generators that judge dialogues one at a
// time or pipelined.
//
//   {"id":7,"mask":6159,"told_apart":["0000","0001",...],"runs":[...]}
//   {"id":8,"line":12,"error":"no \"text\" or \"base64\""}
//
// The mask holds the fifteen variants in 15 bits, bit i (value 2^i) for the
// i-th variant in the order of their codes, the reference left out: 0000 is
// bit 0, 0011 bit 3, 0101 bit 4, 1111 bit 14. The head record of the JSON
// format lists the variants in that order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/judge/judgement.hpp"

namespace engine {

// The variants' mask of a set of programs (bit k: program k); the
// reference's bit is left out.
std::uint32_t Variant_Mask(std::uint32_t programs);

// A dialogue's record; id: a JSON value as given. With differences, each
// run's first difference as the JSON format gives it.
void Stream_Record(std::string_view id, const Judgement& j, bool differences, std::string& out);

// The record of a line that could not be judged: its number (from 1) and
// why; id: the line's id when it could be read, else null.
void Stream_Error(std::string_view id, std::uint64_t line, std::string_view error, std::string& out);

}  // namespace engine
