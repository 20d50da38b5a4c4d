#pragma once
// A small file system of its own, mounted for one test, to fill a disk:
//
//   imposer_test::Tmpfs disk(dir + "/disk", 8 * 1024 * 1024);
//   if (!disk.mounted()) GTEST_SKIP();   // mounting needs root and a machine that allows it
//   ASSERT_TRUE(disk.LeaveFree(64 * 1024));
#include <cstddef>
#include <string>

namespace imposer::imposer_test {

class Tmpfs {
 public:
  // Makes `at` with its parents and mounts a tmpfs of `bytes` on it, with
  // room for `inodes` files and folders when that is not 0 (its root takes one).
  Tmpfs(std::string at, std::size_t bytes, std::size_t inodes = 0);
  ~Tmpfs();
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  bool mounted() const { return mounted_; }
  // Fills the file system until only `left` bytes are free; false when fewer
  // than that are free already.
  bool LeaveFree(std::size_t left) const;

 private:
  std::string at_;
  bool mounted_ = false;
};

}  // namespace imposer::imposer_test
