/*
 * Mounts a size-limited tmpfs for one test and unmounts it on destruction. It can fill the mount
 * with one file to leave a set number of bytes free.
 */
#include "testing/http/tmpfs.hpp"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>

namespace imposer::imposer_test {

Tmpfs::Tmpfs(std::string at, std::size_t bytes, std::size_t inodes) : at_(std::move(at)) {
  std::filesystem::create_directories(at_);
  std::string options = "size=" + std::to_string(bytes);
  if (inodes != 0) options += ",nr_inodes=" + std::to_string(inodes);
  mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

Tmpfs::~Tmpfs() {
  if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
}

bool Tmpfs::LeaveFree(std::size_t left) const {
  struct statvfs st {};
  if (::statvfs(at_.c_str(), &st) != 0) return false;
  const std::size_t free = st.f_bavail * st.f_frsize;
  if (free <= left) return false;
  // Free space is f_bavail blocks of f_frsize bytes; the difference goes into a single file of
  // zero bytes.
  std::ofstream(at_ + "/filler", std::ios::binary) << std::string(free - left, '\0');
  return true;
}

}  // namespace imposer::imposer_test
