// The 17-clue puzzle set for the tests and benchmarks: tests/data, unpacked
// into the build tree by the build.
#pragma once
#include <fstream>
#include <string>
#include <vector>

// The path of a data file in the unpacked set.
inline std::string data_file(const char* name) {
  std::string path = QUELT_TEST_DATA;
  path += '/';
  path += name;
  return path;
}

// The lines of a text file without their line ends; 81-character lines only
// when puzzles is set.
inline std::vector<std::string> read_lines(const std::string& path, bool puzzles = false) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!puzzles || line.size() == 81) out.push_back(line);
  }
  return out;
}

struct CorpusPuzzle {
  std::string givens;
  std::string solution;
};

// The first count puzzles of the set with their solutions (fewer when the
// files are missing or short).
inline std::vector<CorpusPuzzle> read_corpus(int count) {
  std::vector<CorpusPuzzle> out;
  std::ifstream p(data_file("puzzles-17clue.txt"));
  std::ifstream s(data_file("puzzles-17clue.solutions.txt"));
  std::string a, b;
  while ((int)out.size() < count && std::getline(p, a) && std::getline(s, b)) {
    if (a.size() >= 81 && b.size() >= 81) out.push_back({a.substr(0, 81), b.substr(0, 81)});
  }
  return out;
}
