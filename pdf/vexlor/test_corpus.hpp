#pragma once
// The shared corpus of real-world PDFs and its manifest, for tests.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace imposer::vexlor::testing {

// $IMPOSER_CORPUS_DIR when set, else the folder the build found at configure
// time (see the top-level CMakeLists.txt), so tests need no environment.
inline std::string CorpusDir() {
  if (const char* dir = std::getenv("IMPOSER_CORPUS_DIR")) return dir;
  return IMPOSER_CORPUS_DIR;
}

inline std::string CorpusFile(const std::string& name) { return CorpusDir() + "/" + name; }

// One line of MANIFEST.tsv, the columns the tests use.
struct CorpusEntry {
  std::string file;
  std::string pages;            // a count, or "error"
  std::string header_version;   // "1.4", or "none"
  std::string catalog_version;  // "2.0", or "-" / "n/a"

  std::string path() const { return CorpusFile(file); }
};

inline std::vector<CorpusEntry> LoadManifest() {
  std::ifstream in(CorpusFile("MANIFEST.tsv"));
  std::vector<CorpusEntry> entries;
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream fields(line);
    for (std::string col; std::getline(fields, col, '\t');) cols.push_back(col);
    if (cols.size() < 8) continue;
    entries.push_back({cols[0], cols[5], cols[6], cols[7]});
  }
  return entries;
}

// Standard output of a shell command.
inline std::string RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe.get())) > 0;) out.append(buf, n);
  return out;
}

}  // namespace imposer::vexlor::testing
