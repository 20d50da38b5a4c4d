/*
 * Checks header detection at the edges of the search window and with bad or missing digits, as
 * well as catalog version parsing and numeric ordering of versions.
 */
#include "pdf/vexlor/version.hpp"

#include <gtest/gtest.h>

namespace imposer::vexlor {
namespace {

struct HeaderCase {
  std::string name;
  std::string bytes;
  std::optional<std::string> version;  // nullopt: no header
};

// The cases at bytes 1023 and 1024 sit on either side of the last start position that the window
// allows.
TEST(FindHeaderVersion, AcceptsHeadersWithinTheFirst1024Bytes) {
  const std::vector<HeaderCase> cases = {
      {"plain", "%PDF-1.4\n%\xe2\xe3\n1 0 obj", "1.4"},
      {"pdf 2.0", "%PDF-2.0\r\n", "2.0"},
      {"junk before", std::string(656, 'x') + "%PDF-2.0\n", "2.0"},
      {"starts at byte 1023", std::string(1023, ' ') + "%PDF-1.7\n", "1.7"},
      {"starts at byte 1024", std::string(1024, ' ') + "%PDF-1.7\n", std::nullopt},
      {"first marker without digits", "%PDF-x\n%PDF-1.3\n", "1.3"},
      {"marker only", "%PDF-", std::nullopt},
      {"no minor", "%PDF-1.", std::nullopt},
      {"text", "not even a pdf file\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto found = FindHeaderVersion(c.bytes);
    // Presence is compared first, so that a missing or unexpected header stops the case before its
    // text is read.
    ASSERT_EQ(found.has_value(), c.version.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(found->Text(), *c.version) << c.name;
    }
  }
}

TEST(ParseVersion, ReadsCatalogVersionNames) {
  EXPECT_EQ(ParseVersion("/1.7")->Text(), "1.7");
  EXPECT_EQ(ParseVersion("2.0")->Text(), "2.0");
  EXPECT_FALSE(ParseVersion("/1.7x"));
  EXPECT_FALSE(ParseVersion("/seven"));
  EXPECT_LT(*ParseVersion("1.7"), *ParseVersion("2.0"));
  // A minor of 10 is larger than 4, so 1.10 sorts after 1.4, though as text it would sort before
  // it.
  EXPECT_LT(*ParseVersion("1.4"), *ParseVersion("1.10"));
}

}  // namespace
}  // namespace imposer::vexlor
