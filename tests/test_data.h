// The puzzle set as the tests read it: a missing data file is a test failure
// that names the file.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/data_file.h"

// True when the data file opens; otherwise a failure naming it.
inline bool data_file_found(const char* name) {
  std::string path = data_file(name);
  if (std::ifstream(path).good()) return true;
  ADD_FAILURE() << "test data file " << path << " is missing (the build unpacks it from tests/data/puzzles-17clue.tar.xz)";
  return false;
}

// The lines of a data file, as read_lines; empty after a failure when the
// file is missing.
inline std::vector<std::string> data_lines(const char* name, bool puzzles = false) {
  if (!data_file_found(name)) return {};
  return read_lines(data_file(name), puzzles);
}

// The first count puzzles with their solutions; empty after a failure when a
// file is missing.
inline std::vector<CorpusPuzzle> load_corpus(int count) {
  if (!data_file_found("puzzles-17clue.txt") || !data_file_found("puzzles-17clue.solutions.txt")) return {};
  return read_corpus(count);
}
