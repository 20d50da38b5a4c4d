#include "pdf/vexlor/internal/source_input.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <random>
#include <string>

namespace imposer::vexlor {
namespace {

// A file read through SourceInput answers every call as QPDF's input over
// the same bytes in memory: reads that start, end and straddle its window
// boundaries or the end, line ends found from anywhere (runs of them too),
// seeks from each origin, and reads past the end.
TEST(SourceInput, AnswersAsTheSameBytesInMemory) {
  std::mt19937 random(11);
  std::string bytes(300 * 1024, '\0');
  for (char& c : bytes) {
    const auto r = random() % 40;
    c = r == 0 ? '\n' : r == 1 ? '\r' : static_cast<char>('a' + r % 26);
  }
  bytes.replace(70000, 9000, 9000, 'x');    // a line longer than a window's remainder
  bytes.replace(131000, 2000, 2000, '\n');  // line ends across a window boundary
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "source_input_test.bin";
  std::ofstream(path, std::ios::binary) << bytes;
  auto file = SourceFile::Open(path.string());
  ASSERT_TRUE(file) << file.error().text();

  SourceInput from_file(*file, "source");
  Buffer buffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  BufferInputSource in_memory("source", &buffer);
  const auto size = static_cast<qpdf_offset_t>(bytes.size());
  std::uniform_int_distribution<qpdf_offset_t> offset(0, size + 10);
  for (int step = 0; step < 20000; ++step) {
    SCOPED_TRACE(step);
    switch (random() % 5) {
      case 0: {
        const qpdf_offset_t to = offset(random);
        from_file.seek(to, SEEK_SET);
        in_memory.seek(to, SEEK_SET);
        break;
      }
      case 1: {
        const qpdf_offset_t back = -static_cast<qpdf_offset_t>(random() % 5000);
        from_file.seek(back, SEEK_END);
        in_memory.seek(back, SEEK_END);
        break;
      }
      case 2: {
        const std::size_t length = random() % 3 == 0 ? random() % 200000 : random() % 300;
        std::string a(length, '\0'), b(length, '\0');
        ASSERT_EQ(from_file.read(a.data(), length), in_memory.read(b.data(), length));
        ASSERT_EQ(a, b);
        ASSERT_EQ(from_file.getLastOffset(), in_memory.getLastOffset());
        break;
      }
      case 3:
        ASSERT_EQ(from_file.findAndSkipNextEOL(), in_memory.findAndSkipNextEOL());
        break;
      case 4:
        from_file.unreadCh('x');
        in_memory.unreadCh('x');
        break;
    }
    ASSERT_EQ(from_file.tell(), in_memory.tell());
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace imposer::vexlor
