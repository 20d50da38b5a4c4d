/*
 * Creates a unique directory under the system temporary folder with mkdtemp, hands out paths in it
 * and writes files there, and removes the whole tree when the object is destroyed. Copying is
 * deleted, so no two objects remove the same directory.
 */
#pragma once
// A fresh directory for one test, removed with everything in it afterwards.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace imposer::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "imposer-utils-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place in the buffer it is given, which is why the buffer of
    // `pattern` is passed.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = *this / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // Names of the entries in the directory, sorted.
  std::vector<std::string> Entries() const { return EntriesOf(path_); }
  // directory_iterator gives no fixed order, hence the sort; only file names are kept, not full
  // paths.
  static std::vector<std::string> EntriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace imposer::testing
