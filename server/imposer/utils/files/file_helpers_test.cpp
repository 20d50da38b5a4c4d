/*
 * Tests FileExists, MkdirP, CopyFile and CopyCachedFile against real files in a TempDir. They fix
 * the error texts that callers see and the modes of new directories and copies under chosen
 * umasks. They also check that a failed copy leaves both the destination and the directory listing
 * as they were.
 */
#include "server/imposer/utils/files/file_helpers.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/file_io.hpp"
#include "base/os_error.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"
#include "testing/base/temp_dir.hpp"

namespace imposer::utils {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

TEST(FileExists, TrueOnlyWhenTheStatusCanBeRead) {
  TempDir dir;
  const std::string file = dir.Write("a.txt", "x");
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir / "missing"));
  EXPECT_FALSE(FileExists(file + "/below-a-file"));  // ENOTDIR, not ENOENT
  // An empty path has no status either.
  EXPECT_FALSE(FileExists(""));
}

TEST(MkdirP, MakesEveryMissingParentWithTheMode) {
  TempDir dir;
  // Under umask 022 the requested 0700 is kept whole (0700 & ~022 = 0700), so the check sees
  // MkdirP's mode rather than the umask's effect.
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(MkdirP(dir / "a/b/c"));
  ::umask(old_mask);
  struct stat st;
  ASSERT_EQ(::stat((dir / "a/b/c").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A parent made on the way gets the same mode.
  ASSERT_EQ(::stat((dir / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(MkdirP(dir / "a/b/c")) << "an existing directory is success";
}

TEST(MkdirP, AFileInTheWayFails) {
  TempDir dir;
  const std::string file = dir.Write("f", "x");
  // With the file as a parent, mkdir itself fails with ENOTDIR. With the file as the path, mkdir's
  // EEXIST is passed over and the final type check fails, with the same wording.
  auto below = MkdirP(file + "/sub");
  ASSERT_FALSE(below);
  EXPECT_EQ(below.error().text(), "mkdir " + file + "/sub: not a directory");
  auto itself = MkdirP(file);
  ASSERT_FALSE(itself);
  EXPECT_EQ(itself.error().text(), "mkdir " + file + ": not a directory");
}

TEST(CopyFile, ReplacesALongerDestinationExactly) {
  TempDir dir;
  // The embedded NUL shows that the copy is byte-exact, and the 10000-byte destination shows that
  // no old tail remains.
  const std::string source = dir.Write("src.bin", std::string("short\0bytes", 11));
  const std::string dest = dir.Write("dst.bin", std::string(10000, 'z'));
  ASSERT_TRUE(CopyFile(source, dest));
  EXPECT_EQ(ReadFileBytes(dest), std::string("short\0bytes", 11));
  // No temporary file remains next to the destination.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"dst.bin", "src.bin"}));
}

// The destination is opened as create + truncate with mode 0666: a new file
// gets 0666 less the umask, an existing one keeps its mode.
TEST(CopyFile, DestinationModeIsWhatOpeningItWouldLeave) {
  struct Case {
    const char* name;
    mode_t umask;
    int existing_mode;  // -1: no destination yet
    mode_t want;
  };
  // A new file gets 0666 & ~umask: 0666 & ~022 = 0644 and 0666 & ~077 = 0600. An existing file
  // keeps its mode even under umask 0.
  const Case cases[] = {
      {"new under umask 022", 022, -1, 0644}, {"new under umask 077", 077, -1, 0600},
      {"new under umask 0", 0, -1, 0666},     {"existing 0600", 022, 0600, 0600},
      {"existing 0640", 0, 0640, 0640},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string source = dir.Write("src", "data");
    const std::string dest = dir / "dest";
    if (c.existing_mode >= 0) {
      dir.Write("dest", "previous");
      ASSERT_EQ(::chmod(dest.c_str(), static_cast<mode_t>(c.existing_mode)), 0);
    }
    const mode_t old_mask = ::umask(c.umask);
    auto copied = CopyFile(source, dest);
    ::umask(old_mask);
    ASSERT_TRUE(copied) << c.name << ": " << copied.error().text();
    struct stat st;
    ASSERT_EQ(::stat(dest.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.want) << c.name;
    EXPECT_EQ(ReadFileBytes(dest), "data") << c.name;
  }
}

TEST(CopyFile, CopiesFilesLargerThanOneReadChunk) {
  TempDir dir;
  std::string big;
  // 300000 bytes, enough that the copy must join several reads.
  for (int i = 0; i < 300000; ++i) big += static_cast<char>(i * 7);
  const std::string source = dir.Write("big", big);
  ASSERT_TRUE(CopyFile(source, dir / "copy"));
  EXPECT_EQ(ReadFileBytes(dir / "copy"), big);
}

TEST(CopyFile, MissingDestinationDirectoryNamesTheCause) {
  TempDir dir;
  const std::string source = dir.Write("src", "data");
  auto copied = CopyFile(source, dir / "missing/out.pdf");
  ASSERT_FALSE(copied);
  // The create error is wrapped in the "could not copy file." text, and its OS error can still be
  // found in the chain.
  EXPECT_EQ(copied.error().text(), "could not copy file. create " + (dir / "missing/out.pdf") +
                                       ": no such file or directory");
  EXPECT_TRUE(base::HasOsError(copied.error(), ENOENT));
}

TEST(CopyFile, MissingSourceIsTheOpenError) {
  TempDir dir;
  auto copied = CopyFile(dir / "nope", dir / "out");
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error().text(), "open " + (dir / "nope") + ": no such file or directory");
  // The source is opened first, so a missing source fails before any destination or temporary file
  // exists.
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(CopyFile, FailedReadLeavesTheDestinationAsItWas) {
  TempDir dir;
  std::filesystem::create_directory(dir / "a-directory");  // opens, but reading fails
  const std::string dest = dir.Write("dest", "previous");
  auto copied = CopyFile(dir / "a-directory", dest);
  ASSERT_FALSE(copied);
  // The read error comes back unwrapped, while the old destination bytes and the directory entries
  // remain.
  EXPECT_EQ(copied.error().text(), "read " + (dir / "a-directory") + ": is a directory");
  EXPECT_EQ(ReadFileBytes(dest), "previous");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a-directory", "dest"}));
}

// A kept file is copied only as it was written; a damaged one leaves the
// destination as it was, and says which file is at fault.
TEST(CopyCachedFile, CopiesOnlyTheBytesThatWereChecksummed) {
  TempDir dir;
  const std::string sheets = dir / "sheets.pdf";
  // 3 MiB plus an end marker. Changing one byte in the middle keeps the size, so only the hash can
  // find it.
  const std::string whole = std::string(3 << 20, 'x') + "%%EOF\n";
  ASSERT_TRUE(WriteAtomically(
      sheets, [&](int fd, const std::string& temp) { return base::WriteAll(fd, whole, temp); },
      Durability::kSynced, Checksum::kKept));
  const std::string to = dir.Write("exported.pdf", "earlier export");
  ASSERT_TRUE(CopyCachedFile(sheets, to));
  EXPECT_TRUE(ReadFileBytes(to) == whole);

  // The destination is reset first, so the check below shows that the refused copy left it
  // untouched.
  dir.Write("exported.pdf", "earlier export");
  std::string damaged = whole;
  damaged[whole.size() / 2] = 'y';
  // Rewriting the source leaves its checksum file, which still describes the original bytes.
  dir.Write("sheets.pdf", damaged);
  const auto refused = CopyCachedFile(sheets, to);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "could not copy file. " + sheets +
                                        ": its bytes do not match the checksum written with it");
  EXPECT_EQ(ReadFileBytes(to), "earlier export");

  // The exported copy has no checksum of its own, so copying it as a cached file fails before
  // again.pdf is made.
  const auto unchecked = CopyCachedFile(to, dir / "again.pdf");
  ASSERT_FALSE(unchecked);
  EXPECT_EQ(unchecked.error().text(), "could not copy file. " + to + ": it has no checksum");
  // The refused copies created nothing: only the written file, its checksum and the export remain.
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{".sheets.pdf.xxh128", "exported.pdf", "sheets.pdf"}));
}

}  // namespace
}  // namespace imposer::utils
