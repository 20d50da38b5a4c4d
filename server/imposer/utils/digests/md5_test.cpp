#include "server/imposer/utils/digests/md5.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  }
}

}  // namespace
}  // namespace imposer::utils
