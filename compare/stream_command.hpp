// quorvel-compare --stream: dialogues in as JSON Lines on standard input
// (stream_request.hpp), one record out per line in the order of the lines
// (engine/report/stream_record.hpp), between the JSON format's head and its
// summary. An answer waits only for the input that comes before the next
// line: the records go out whenever no more input is ready, so that a
// generator can write a dialogue and read its answer, or write ahead and
// read the answers as they come. With workers (-j) the lines are judged in
// turn by each, and answered in order.
//
// Memory stays bounded however long the stream: a line longer than
// Longest_Line is an error of its own, read past without being kept.
#pragma once

#include <cstddef>

#include "compare/options.hpp"

namespace compare {

inline constexpr std::size_t Longest_Line = 1 << 20;

// The exit status: as the JSON summary gives it, malformed lines counted as
// trouble.
int Run_Stream(const Options& o);

}  // namespace compare
