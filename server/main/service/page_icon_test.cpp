/*
 * Checks that the icon taken from the built-in preview page is a whole SVG, and how escapes, other
 * links and unterminated links are treated.
 */
#include "server/main/service/page_icon.hpp"

#include <gtest/gtest.h>

#include "server/main/service/preview_page.hpp"

namespace imposer::server_main {
namespace {

TEST(LinkedSvgIcon, ThePreviewPagesIconIsAWholeSvg) {
  const std::string icon = LinkedSvgIcon(PreviewPage());
  EXPECT_TRUE(icon.starts_with("<svg xmlns='http://www.w3.org/2000/svg'")) << icon;
  EXPECT_TRUE(icon.ends_with("</svg>")) << icon;
  // No % left means each escape in the page's icon was whole and got decoded.
  EXPECT_EQ(icon.find('%'), std::string::npos) << icon;
}

TEST(LinkedSvgIcon, DecodesOnlyWholeEscapes) {
  const struct {
    const char* page;
    const char* icon;
  } cases[] = {
      {R"(<link rel="icon" href="data:image/svg+xml,%3Csvg/%3E">)", "<svg/>"},
      {R"(<link rel="icon" href="data:image/svg+xml,%23d22 50%">)", "#d22 50%"},
      {R"(<link rel="icon" href="data:image/svg+xml,%zz%4">)", "%zz%4"},
      {R"(<link rel="icon" href="icon.svg">)", ""},
      {R"(<link rel="icon" href="data:image/svg+xml,unterminated)", ""},
      {"", ""},
  };
  // A lone trailing % and %zz stay literal; a link that is no data URL, a missing closing quote
  // and an empty page each give an empty icon.
  for (const auto& c : cases) EXPECT_EQ(LinkedSvgIcon(c.page), c.icon) << c.page;
}

}  // namespace
}  // namespace imposer::server_main
