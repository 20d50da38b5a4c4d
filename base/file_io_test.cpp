/*
 * Checks that OpenRegularFile refuses a FIFO, a directory and a character device at once, all with
 * the same message, and still opens and reads an ordinary file.
 */
#include "base/file_io.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace imposer::base {
namespace {

TEST(OpenRegularFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("imposer-base-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = dir / "file.pdf";
  std::ofstream(file) << "%PDF-1.4";

  // No writer ever opens the FIFO: a blocking open would never return.
  for (const std::string& path : {fifo, dir.string(), std::string("/dev/zero")}) {
    auto fd = OpenRegularFile(path);
    ASSERT_FALSE(fd) << path;
    EXPECT_EQ(fd.error().text(), "open " + path + ": not a regular file");
  }
  auto fd = OpenRegularFile(file);
  ASSERT_TRUE(fd) << fd.error().text();
  auto bytes = ReadAll(fd->get(), file);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, "%PDF-1.4");
  // A missing path fails at open, before any stat.
  EXPECT_FALSE(OpenRegularFile((dir / "missing").string()));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace imposer::base
