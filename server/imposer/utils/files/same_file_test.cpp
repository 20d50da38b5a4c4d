/*
 * Checks CheckNoneOf against one folder that holds every kind of path leading to a protected file:
 * a roundabout path, a link to the file, a link to its folder, a hard link, a doubled slash, and a
 * protected file not made yet. Paths that lead elsewhere sit beside them. Each case expects either
 * success or the exact refusal text that names the matched file.
 */
#include "server/imposer/utils/files/same_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/base/temp_dir.hpp"

namespace imposer::utils {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Every way a path can lead to a protected file, and paths that lead elsewhere.
TEST(CheckNoneOf, RefusesEveryPathThatReachesAProtectedFile) {
  TempDir dir;
  fs::create_directories(dir / "in/sub");
  fs::create_directories(dir / "job");
  const std::string source = dir.Write("in/source.pdf", "source");
  dir.Write("job/sheets.pdf", "sheets");
  fs::create_symlink(dir / "in/source.pdf", dir / "link.pdf");
  fs::create_symlink(dir / "in", dir / "linked-folder");
  // Same file under another name: its reached path differs, so only the device-and-inode
  // comparison can match it.
  fs::create_hard_link(dir / "in/source.pdf", dir / "hard.pdf");
  dir.Write("other.pdf", "other");
  // job/pages.pdf is never written, so stat fails for it and it can match only by the path a write
  // would reach.
  const std::vector<ProtectedFile> files{{"the source pdf", source},
                                         {"the sheets pdf", dir / "job/sheets.pdf"},
                                         {"the pages pdf", dir / "job/pages.pdf"}};
  struct Case {
    std::string destination;
    // An empty what means the destination must pass the check.
    const char* what;  // empty: none of them
  };
  const Case cases[] = {
      {source, "the source pdf"},
      {dir / "in/sub/../source.pdf", "the source pdf"},
      {dir / "in/./source.pdf", "the source pdf"},
      {dir / "link.pdf", "the source pdf"},
      {dir / "linked-folder/source.pdf", "the source pdf"},
      {dir / "hard.pdf", "the source pdf"},
      {dir / "job//sheets.pdf", "the sheets pdf"},
      {dir / "job/pages.pdf", "the pages pdf"},  // not made yet
      {dir / "other.pdf", ""},
      {dir / "new.pdf", ""},
      {dir / "in/source.pdf.copy", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    const auto checked = CheckNoneOf(c.destination, files);
    // An empty what expects success; anything else expects the first matching protected file's
    // refusal.
    if (*c.what == '\0') {
      EXPECT_TRUE(checked) << checked.error().text();
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().text(), "create " + c.destination + ": it is " + c.what);
    }
  }
}

}  // namespace
}  // namespace imposer::utils
