/*
 * Checks JoinPath's cleaning of single paths and of several joined parts, and DirPart for a nested
 * file, a bare name and a file at the root.
 */
#include "base/slash_path.hpp"

#include <gtest/gtest.h>

namespace imposer::base {
namespace {

TEST(SlashPath, JoinCleans) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/..", "."},     {"a//b", "a/b"},         {"./a/./b/", "a/b"},   {"/../a", "/a"},
      {"a/../..", ".."}, {"../../a/..", "../.."}, {"/a/b/../c", "/a/c"}, {"//", "/"},
      {"out/.", "out"},  {"a/b/../../..", ".."},
  };
  // Each case passes a single part, so only the cleaning is tested; the input is printed beside
  // any failure.
  for (const auto& [in, want] : cases) EXPECT_EQ(JoinPath({in}), want) << in;
}

TEST(SlashPath, JoinSkipsEmptyPartsAndCleans) {
  // The first part's trailing slash and the second part's leading slash collapse into one
  // separator.
  EXPECT_EQ(JoinPath({"out/", "/0cc175b9c0f1b6a831c399e269772661", "pages-x.pdf"}),
            "out/0cc175b9c0f1b6a831c399e269772661/pages-x.pdf");
  EXPECT_EQ(JoinPath({"", "numbered-p8-210.0x297.0.pdf"}), "numbered-p8-210.0x297.0.pdf");
  EXPECT_EQ(JoinPath({"/tmp/a/../b", "f.pdf"}), "/tmp/b/f.pdf");
  // When every part is empty the result is "", not ".".
  EXPECT_EQ(JoinPath({"", ""}), "");
}

TEST(SlashPath, DirPart) {
  EXPECT_EQ(DirPart("out/dir/file.pdf"), "out/dir");
  EXPECT_EQ(DirPart("file.pdf"), ".");
  EXPECT_EQ(DirPart("/file.pdf"), "/");
}

}  // namespace
}  // namespace imposer::base
