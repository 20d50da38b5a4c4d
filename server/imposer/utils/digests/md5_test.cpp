#include "server/imposer/utils/digests/md5.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/server/refused_md5.hpp"

namespace imposer::utils {
namespace {

TEST(Md5Hex, DigestsTheWholeText) {
  struct Case {
    std::string bytes;
    std::string want;
  };
  for (const Case& c : std::vector<Case>{
           {"", "d41d8cd98f00b204e9800998ecf8427e"},
           {"abc", "900150983cd24fb0d6963f7d28e17f72"},
           {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
           {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"}}) {
    EXPECT_EQ(Md5Hex(c.bytes), c.want) << c.bytes.size();
    // In pieces, as a file is read.
    auto md5 = Md5::Start();
    ASSERT_TRUE(md5) << md5.error().text();
    for (std::size_t at = 0; at < c.bytes.size(); at += 4096)
      ASSERT_TRUE(md5->Update(std::string_view(c.bytes).substr(at, 4096)));
    EXPECT_EQ(md5->HexDigest(), c.want) << c.bytes.size();
  }
}

// Refused, every way in fails with OpenSSL's reason, and a digest taken
// once it is allowed again is right: no stale reason stays queued.
TEST(Md5, RefusedByOpenSslFailsWithItsReason) {
  {
    const testing::RefusedMd5 refused;
    auto started = Md5::Start();
    ASSERT_FALSE(started);
    EXPECT_THAT(started.error().text(), ::testing::StartsWith("md5: start: error:"));
    EXPECT_THAT(started.error().text(), ::testing::HasSubstr(testing::kUnsupported));
    auto hex = Md5Hex("abc");
    ASSERT_FALSE(hex);
    EXPECT_EQ(hex.error().text(), started.error().text());
    auto hashed = HashMd5(std::string("abc"));
    ASSERT_FALSE(hashed);
    EXPECT_EQ(hashed.error().text(), started.error().text());
  }
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace imposer::utils
