/*
 * Checks OnOneLine against a table: line breaks and control bytes are escaped, while tab and bytes
 * above 0x7F are left alone.
 */
#include "base/log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace imposer::base {
namespace {

TEST(OnOneLine, EscapesWhatWouldBreakOrHijackTheLine) {
  struct Case {
    std::string text;
    std::string line;
  };
  // The NUL case is built with an explicit length of 7, since a literal alone would end at the
  // NUL. The last case shows bytes above 0x7F, valid UTF-8 or not, copied unchanged.
  const Case cases[] = {
      {"plain /srv/print/a b.pdf", "plain /srv/print/a b.pdf"},
      {"line one\nline two\r", "line one\\nline two\\r"},
      {"bell\a and escape \x1b[31mred", "bell\\x07 and escape \\x1b[31mred"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"tab\tstays", "tab\tstays"},
      {"\xc3\xa9t\xc3\xa9 and a stray \xff", "\xc3\xa9t\xc3\xa9 and a stray \xff"},
  };
  // The expected line is streamed into the failure message to name the failing case.
  for (const Case& c : cases) EXPECT_EQ(OnOneLine(c.text), c.line) << c.line;
}

}  // namespace
}  // namespace imposer::base
