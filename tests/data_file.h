// The shared puzzle data for the tests and benchmarks.
#pragma once
#include <fstream>
#include <string>
#include <vector>

// The path of a data file beside the checkout (or beside its worktree), or
// "" when neither holds it.
inline std::string data_file(const char* name) {
  const std::string dirs[] = {QUELT_SHARED_DATA, std::string(QUELT_SOURCE_DIR) + "/../../shared/data"};
  for (const std::string& d : dirs) {
    std::string p = d + "/" + name;
    if (std::ifstream(p).good()) return p;
  }
  return "";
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
