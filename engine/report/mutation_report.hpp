// The results as a mutation testing report: JSON of version 2 of the open
// mutation-testing report schema (the npm package
// mutation-testing-report-schema), which report viewers and dashboards read.
// The mutated file is the reference's profile, one field a line; each
// variant is a mutant at the fields it changes, replaced by its own values,
// Killed by the dialogues that tell it apart or Survived; each dialogue is a test, in a
// test file of its own whose source is the dialogue's text.
//
// The report is one JSON document: the head, a test file per dialogue as
// the dialogues are judged, then the mutants, which need them all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/analysis/suite_analysis.hpp"
#include "engine/report/report.hpp"

namespace engine {

// The longest part of a dialogue given as its test file's source.
inline constexpr std::size_t Source_Bytes = 1 << 16;

void Mutation_Head(std::string& out);

// The source of a test file as a JSON string: the dialogue's bytes, at most
// Source_Bytes of them, as Shown_Lines writes them (line ends and tabs as
// they are, other bytes that are not text as \xHH); a longer one ends with a
// line saying how long it was.
std::string Mutation_Source(std::string_view start, std::uint64_t length);

// The test file of dialogue number (from 1), under its key (its shown name,
// made unique: valid UTF-8), with the source from Mutation_Source.
void Mutation_Test(std::uint64_t number, std::string_view key, std::string_view source, std::string& out);

// The mutants and the rest, closing the document, in pieces: out is handed
// to flush whenever it holds more than a few kilobytes, and at the end.
void Mutation_Tail(const Report_Options& o, const Suite_Analysis& a, std::string_view version, std::string& out,
                   const std::function<void(std::string&)>& flush);

}  // namespace engine
