/*
 * Tests SeekableReader's reads and its seeks from each origin. It also checks that Document::Read
 * parses all the bytes even when the reader stands at the end.
 */
#include "pdf/vexlor/seekable_reader.hpp"

#include <gtest/gtest.h>

#include "pdf/vexlor/document.hpp"
#include "testing/base/hand_written_pdf.hpp"

namespace imposer::vexlor {
namespace {

TEST(SeekableReader, ReadsAndSeeksOverSharedBytes) {
  SeekableReader reader(std::make_shared<const std::string>("0123456789"));
  char buf[4];
  ASSERT_EQ(reader.Read(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  // The size is 10, so 2 back from the end lands at 8, leaving the two bytes "89".
  EXPECT_EQ(*reader.Seek(-2, Whence::End), 8);
  EXPECT_EQ(reader.Read(buf, 4), 2u);
  EXPECT_EQ(std::string(buf, 2), "89");
  EXPECT_EQ(reader.Read(buf, 4), 0u);
  // The reads above left the position at 10, so 5 back gives 5.
  EXPECT_EQ(*reader.Seek(-5, Whence::Current), 5);
  EXPECT_EQ(*reader.Seek(20, Whence::Start), 20);  // past the end reads nothing
  EXPECT_EQ(reader.Read(buf, 4), 0u);
  auto bad = reader.Seek(-1, Whence::Start);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "vexlor: seek to negative position -1");
}

TEST(SeekableReader, DocumentReadsTheWholeBytesWhereverTheReaderStands) {
  SeekableReader reader(
      std::make_shared<const std::string>(testing::Serialise({.pages = {{}, {}, {}}})));
  // The reader is left at its end, yet the document still finds all three pages.
  ASSERT_TRUE(reader.Seek(0, Whence::End));
  auto doc = Document::Read(reader);
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_EQ(doc->PageCount(), 3);
}

}  // namespace
}  // namespace imposer::vexlor
