/*
 * Tests that checksums written through WriteAtomically with Checksum::kKept match those computed
 * in memory and sit beside the file in one line. They also check that VerifyChecksum,
 * IsIntactCachedFile and ReuseCachedFile turn away each kind of damage with the expected text.
 * WriteKept writes a file synced and with its checksum kept, and Bytes gives fixed content that
 * varies from byte to byte. Each test and each damage case uses its own TempDir, so no state
 * passes between them.
 */
#include "server/imposer/utils/files/content_checksum.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "server/imposer/utils/files/atomic_file.hpp"
#include "server/imposer/utils/files/cached_file.hpp"
#include "testing/base/temp_dir.hpp"

namespace imposer::utils {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;

base::Result<void> WriteKept(const std::string& target, const std::string& bytes) {
  return WriteAtomically(
      target, [&](int fd, const std::string& temp) { return base::WriteAll(fd, bytes, temp); },
      Durability::kSynced, Checksum::kKept);
}

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  // The bytes vary along the buffer, so dropping the first one changes the hash.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

TEST(ContentChecksum, IsTheSameForTheSameBytesHoweverTheyAreRead) {
  TempDir dir;
  // Larger than one read, so that the pieces are joined.
  const std::string bytes = Bytes((3 << 20) + 5);
  ASSERT_TRUE(WriteKept(dir / "out.pdf", bytes));
  const ContentChecksum whole = ChecksumOfBytes(bytes);
  EXPECT_EQ(whole.size, bytes.size());
  EXPECT_EQ(whole.xxh3_128.size(), 32u);
  ChecksumHasher pieces;
  // Pieces of 1000 bytes do not line up with the file reads, so agreement shows that the digest
  // ignores how the input was split.
  for (std::size_t at = 0; at < bytes.size(); at += 1000) pieces.Update(bytes.substr(at, 1000));
  EXPECT_EQ(pieces.Finish(), whole);
  EXPECT_EQ(KeptChecksum(dir / "out.pdf").value(), whole);
  // Dropping one byte must change the digest itself, not only the size.
  EXPECT_NE(ChecksumOfBytes(bytes.substr(1)).xxh3_128, whole.xxh3_128);
}

TEST(ContentChecksum, IsKeptBesideTheFileInOneLine) {
  TempDir dir;
  ASSERT_TRUE(WriteKept(dir / "sheets-1.pdf", "%PDF-1.7 bytes"));
  EXPECT_EQ(ChecksumPath(dir / "sheets-1.pdf"), dir / ".sheets-1.pdf.xxh128");
  EXPECT_EQ(ChecksumPath("sheets-1.pdf"), ".sheets-1.pdf.xxh128");
  // Exactly two entries: the atomic write left no temporary file behind.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{".sheets-1.pdf.xxh128", "sheets-1.pdf"}));
  const ContentChecksum sum = ChecksumOfBytes("%PDF-1.7 bytes");
  // The size field is 14, the length of "%PDF-1.7 bytes", and the line ends with a newline.
  EXPECT_EQ(ReadFileBytes(dir / ".sheets-1.pdf.xxh128"), "xxh3-128 " + sum.xxh3_128 + " 14\n");
}

TEST(ContentChecksum, FilesWrittenWithoutOneHaveNone) {
  TempDir dir;
  ASSERT_TRUE(WriteAtomically(dir / "export.pdf", [](int fd, const std::string& temp) {
    return base::WriteAll(fd, "bytes", temp);
  }));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"export.pdf"});
  // No checksum file was written, so the ENOENT path reports the missing checksum.
  EXPECT_EQ(VerifyChecksum(dir / "export.pdf").error().text(), "it has no checksum");
}

// Each damage a file can suffer after it was written, and what is said of it.
TEST(VerifyChecksum, FindsEveryDamageToAFileOrItsChecksum) {
  // A 4096-byte file, so each size message below can be checked by its numbers.
  const std::string fresh = Bytes(4096);
  struct Case {
    const char* name;
    std::function<void(const std::string& file, const std::string& checksum)> damage;
    const char* why;  // empty: still as written
  };
  const auto overwrite = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  // Size changes are caught by fstat before any hashing. Same-size changes are caught only by
  // hashing. Every change to the checksum file that leaves no readable line gives "it has no
  // checksum".
  const Case cases[] = {
      {"untouched", [](auto&, auto&) {}, ""},
      {"emptied", [&](auto& f, auto&) { overwrite(f, ""); },
       "it has 0 bytes where 4096 were written"},
      {"cut to half", [&](auto& f, auto&) { overwrite(f, fresh.substr(0, 2048)); },
       "it has 2048 bytes where 4096 were written"},
      {"grown", [&](auto& f, auto&) { overwrite(f, fresh + "%%EOF\n"); },
       "it has 4102 bytes where 4096 were written"},
      {"zeroed", [&](auto& f, auto&) { overwrite(f, std::string(fresh.size(), '\0')); },
       "its bytes do not match the checksum written with it"},
      {"one byte flipped in the middle",
       [&](auto& f, auto&) {
         std::string bytes = fresh;
         bytes[2048] = static_cast<char>(bytes[2048] ^ 0x20);
         overwrite(f, bytes);
       },
       "its bytes do not match the checksum written with it"},
      {"checksum removed", [](auto&, auto& c) { fs::remove(c); }, "it has no checksum"},
      {"checksum emptied", [&](auto&, auto& c) { overwrite(c, ""); }, "it has no checksum"},
      {"checksum cut short", [&](auto&, auto& c) { overwrite(c, ReadFileBytes(c).substr(0, 20)); },
       "it has no checksum"},
      {"checksum of other bytes",
       [&](auto&, auto& c) {
         // A well-formed line with the right size but another content's digest passes the size
         // check and fails only on the digest.
         overwrite(c, "xxh3-128 " + ChecksumOfBytes("other").xxh3_128 + " 4096\n");
       },
       "its bytes do not match the checksum written with it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case, so the damage from one case never reaches the next.
    TempDir dir;
    const std::string file = dir / "imposed-1.pdf";
    ASSERT_TRUE(WriteKept(file, fresh));
    c.damage(file, ChecksumPath(file));
    const auto verified = VerifyChecksum(file);
    // An empty why marks the one case expected to verify.
    if (*c.why == '\0') {
      EXPECT_TRUE(verified) << verified.error().text();
      EXPECT_TRUE(IsIntactCachedFile(file));
    } else {
      ASSERT_FALSE(verified);
      EXPECT_EQ(verified.error().text(), c.why);
      EXPECT_FALSE(IsIntactCachedFile(file));
      // ReuseCachedFile refuses the file as well, after logging why.
      EXPECT_FALSE(ReuseCachedFile(file));
    }
  }
}

TEST(VerifyChecksum, FollowsLinksAsTheWriterDid) {
  TempDir dir;
  fs::create_directory(dir / "real");
  // The link is made before its target exists. The writer follows it to real/sheets.pdf and keeps
  // the checksum beside the target, not beside the link.
  fs::create_symlink("real/sheets.pdf", dir / "sheets.pdf");
  ASSERT_TRUE(WriteKept(dir / "sheets.pdf", "bytes"));
  // Writing through the link leaves it a link.
  EXPECT_TRUE(fs::is_symlink(dir / "sheets.pdf"));
  EXPECT_TRUE(fs::exists(dir / "real/.sheets.pdf.xxh128"));
  EXPECT_TRUE(VerifyChecksum(dir / "sheets.pdf"));
}

TEST(CachedFile, AnAbsentFileOrAFolderIsNoCachedFile) {
  TempDir dir;
  EXPECT_FALSE(IsIntactCachedFile(dir / "absent.pdf"));
  EXPECT_FALSE(ReuseCachedFile(dir / "absent.pdf"));
  // A directory exists, yet it is no cached file.
  EXPECT_FALSE(ReuseCachedFile(dir.path()));
}

}  // namespace
}  // namespace imposer::utils
