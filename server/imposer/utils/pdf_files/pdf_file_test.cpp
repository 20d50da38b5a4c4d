/*
 * Exercises writing and reading PDFs on real files in a temporary directory. It covers the mode of
 * a new file, failures before and during the write, and the atomic writer's cleanup. Each test
 * checks that the directory holds only the expected entries afterwards.
 */
#include "server/imposer/utils/pdf_files/pdf_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "base/os_error.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::utils {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

vexlor::Document FourPages() {
  auto doc = testing::ReadMemory(
      std::make_shared<const std::string>(testing::Serialise({.pages = {{}, {}, {}, {}}})), "four");
  EXPECT_TRUE(doc);
  return std::move(*doc);
}

TEST(WritePdf, WritesAReadableFileWithTheModeOfAnyNewFile) {
  TempDir dir;
  // The umask is process-wide, so it is set to 022 only for the write and restored before any
  // assertion can return early.
  const mode_t old_mask = ::umask(022);
  auto written = WritePdf(FourPages(), dir / "out.pdf");
  ::umask(old_mask);
  ASSERT_TRUE(written) << written.error().text();
  struct stat st;
  ASSERT_EQ(::stat((dir / "out.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "0666 less the umask";
  auto back = ReadPdf(dir / "out.pdf");
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(back->PageCount(), 4);
  // No temporary file and no checksum file remain beside the result.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.pdf"});
}

TEST(WritePdf, MissingDirectoryFailsBeforeWriting) {
  TempDir dir;
  // Creation fails on the missing directories, so the error names the target under "create" and
  // nothing is made.
  auto written = WritePdf(FourPages(), dir / "no/such/dir/out.pdf");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().text(),
            "create " + (dir / "no/such/dir/out.pdf") + ": no such file or directory");
  EXPECT_TRUE(dir.Entries().empty());
}

// A real failing write: the file size limit makes write(2) fail with EFBIG.
TEST(WritePdf, FailedWriteKeepsTheOldTargetAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string target = dir.Write("out.pdf", "old content");
  auto doc = ReadPdf(testing::CorpusFile("latex-pdftex-paper-14p.pdf"));
  ASSERT_TRUE(doc);

  // Ignoring SIGXFSZ makes an over-limit write return EFBIG instead of the signal ending the
  // process. Writing the 14-page document goes beyond the 4096-byte limit.
  auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto written = WritePdf(*doc, target);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, previous_handler);

  ASSERT_FALSE(written);
  EXPECT_TRUE(base::HasOsError(written.error(), EFBIG)) << written.error().text();
  // The error names the temporary file, not the target: "." plus the target's name and a dash, in
  // the same directory.
  EXPECT_TRUE(written.error().text().starts_with("write " + dir.path() + "/.out.pdf-"))
      << written.error().text();
  EXPECT_EQ(ReadFileBytes(target), "old content");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.pdf"});
}

TEST(WriteAtomically, WriterFailureIsReturnedAndCleanedUp) {
  TempDir dir;
  const std::string target = dir.Write("t", "old");
  const base::Error no_space = base::OsError("write", ENOSPC);
  std::string temp_seen;
  auto written =
      WriteAtomically(target, [&](int fd, const std::string& temp) -> base::Result<void> {
        temp_seen = temp;
        EXPECT_EQ(::write(fd, "partial", 7), 7);
        return base::Fail(no_space);
      });
  ASSERT_FALSE(written);
  // The writer's own error comes back as the same error, not rewrapped.
  EXPECT_TRUE(written.error().SameAs(no_space));
  EXPECT_TRUE(temp_seen.starts_with(dir.path() + "/.t-")) << temp_seen;
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"t"});
}

TEST(WriteAtomically, ReplacesTheTargetWhole) {
  TempDir dir;
  // A 5000-byte target replaced by 3 bytes reads back as exactly "new", so no tail of the old
  // content is kept.
  const std::string target = dir.Write("t", std::string(5000, 'o'));
  ASSERT_TRUE(WriteAtomically(target, [](int fd, const std::string&) -> base::Result<void> {
    if (::write(fd, "new", 3) != 3) return base::Fail("short write");
    return {};
  }));
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"t"});
}

TEST(ReadPdf, ReadsWholeFilesAndReportsFailures) {
  auto doc = ReadPdf(testing::CorpusFile("openoffice-writer-55p.pdf"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->PageCount(), 55);
  // A missing path fails at opening, with the path in the message.
  auto missing = ReadPdf("/nonexistent.pdf");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "open /nonexistent.pdf: no such file or directory");
}

}  // namespace
}  // namespace imposer::utils
