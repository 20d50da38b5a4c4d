#pragma once
// The shared corpus of real-world PDFs and its manifest, for tests.
#include <string>
#include <vector>

namespace imposer::testing {

// $IMPOSER_CORPUS_DIR when set, else the folder the build found at configure
// time (see the top-level CMakeLists.txt), so tests need no environment.
std::string CorpusDir();

std::string CorpusFile(const std::string& name);

// One line of MANIFEST.tsv, the columns the tests use.
struct CorpusEntry {
  std::string file;
  std::string pages;            // a count, or "error"
  std::string header_version;   // "1.4", or "none"
  std::string catalog_version;  // "2.0", or "-" / "n/a"

  std::string path() const { return CorpusFile(file); }
};

// Every entry of the manifest. A missing or empty manifest is an error, never
// an empty corpus: the exception fails the test that asked, naming the folder
// looked in and how to name another.
std::vector<CorpusEntry> LoadManifest();

}  // namespace imposer::testing
