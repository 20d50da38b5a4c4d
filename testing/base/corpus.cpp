/*
 * Finds the test corpus folder and reads its tab-separated manifest into entries, throwing when
 * the manifest cannot be read or yields no entry.
 */
#include "testing/base/corpus.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace imposer::testing {

std::string CorpusDir() {
  // The environment wins over the folder compiled in, so a run can point elsewhere without
  // rebuilding.
  if (const char* dir = std::getenv("IMPOSER_CORPUS_DIR")) return dir;
  return IMPOSER_CORPUS_DIR;
}

std::string CorpusFile(const std::string& name) { return CorpusDir() + "/" + name; }

std::vector<CorpusEntry> LoadManifest() {
  std::ifstream in(CorpusFile("MANIFEST.tsv"));
  if (!in)
    throw std::runtime_error("no corpus: " + CorpusFile("MANIFEST.tsv") +
                             " cannot be read; set IMPOSER_CORPUS_DIR, or configure with "
                             "-DIMPOSER_CORPUS_DIR=<folder>");
  std::vector<CorpusEntry> entries;
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream fields(line);
    for (std::string col; std::getline(fields, col, '\t');) cols.push_back(col);
    // Lines with fewer than eight tab-separated fields are skipped silently. Of the remaining
    // lines only columns 0, 5, 6 and 7 are kept.
    if (cols.size() < 8) continue;
    entries.push_back({cols[0], cols[5], cols[6], cols[7]});
  }
  if (entries.empty())
    throw std::runtime_error("no corpus: " + CorpusFile("MANIFEST.tsv") + " lists no file");
  return entries;
}

}  // namespace imposer::testing
