// The source's name as the slug prints it: bidirectional controls left out,
// so that what is drawn is what is read back, and Helvetica where it has
// every character left.
#include "server/imposer/prepress/slug_name.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace imposer::prepress {
namespace {

TEST(MeasureSlugName, PrintsTheNameWithoutBidiControls) {
  struct Case {
    const char* name;
    const char* printed;
    std::optional<std::string> win_ansi;  // Helvetica's bytes, when it has them all
  };
  const Case cases[] = {
      {"job.pdf", "job.pdf", "job.pdf"},
      {"caf\u00e9.pdf", "caf\u00e9.pdf", "caf\xe9.pdf"},
      // Drawn "invoiceexe.pdf" with the override: printed as it is read.
      {"invoice\u202efdp.exe", "invoicefdp.exe", "invoicefdp.exe"},
      {"\u202aa\u202bb\u202cc\u202dd\u202ee.pdf", "abcde.pdf", "abcde.pdf"},
      {"\u2066a\u2067b\u2068c\u2069.pdf", "abc.pdf", "abc.pdf"},
      // The marks that reorder nothing but neutrals stay.
      {"\u200fa\u200e.pdf", "\u200fa\u200e.pdf", std::nullopt},
      {"\u202e\u062a\u0642\u0631\u064a\u0631.pdf", "\u062a\u0642\u0631\u064a\u0631.pdf",
       std::nullopt},
      {"bad\xff\u202e.pdf", "bad?.pdf", "bad?.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SlugName name = MeasureSlugName(c.name);
    EXPECT_EQ(name.utf8, c.printed);
    EXPECT_EQ(name.win_ansi, c.win_ansi);
    EXPECT_EQ(name, MeasureSlugName(c.printed));
  }
}

TEST(FitSlugName, ShortensTheNameAsPrinted) {
  const std::string printed = std::string(60, 'a') + "fdp.exe";
  const std::string name =
      "\u202e" + std::string(30, 'a') + "\u2066" + std::string(30, 'a') + "\u2069fdp.exe\u202c";
  const double room = MeasureSlugName(printed).width / 2;
  const SlugName fitted = FitSlugName(name, room);
  EXPECT_EQ(fitted, FitSlugName(printed, room));
  EXPECT_NE(fitted.utf8.find("\u2026"), std::string::npos) << fitted.utf8;
  EXPECT_LE(fitted.width, room);
  // A name of controls alone prints nothing, however little the room.
  EXPECT_EQ(FitSlugName("\u202e\u2066", -1).utf8, "");
}

}  // namespace
}  // namespace imposer::prepress
