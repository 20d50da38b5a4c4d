/*
 * Checks StartsPdfWork against routing: percent-encoded targets and queries still route, a
 * trailing or encoded slash does not, and the method must be an exact, case-sensitive POST.
 */
#include "server/main/workers/pdf_work.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

TEST(PdfWork, OnlyPostsRoutedToPdfOperationsStartIt) {
  // info-imposition and page-ordering route to operations that use no files, so they stay false
  // even as POSTs.
  const std::tuple<std::string_view, std::string_view, bool> cases[] = {
      {"POST", "/impose", true},
      {"POST", "/%69mpose?x=1", true},
      {"POST", "/export", true},
      {"POST", "/export-numbered", true},
      {"POST", "/generate-numbered", true},
      {"POST", "/info", true},
      {"POST", "/info-imposition", false},
      {"POST", "/info%2Dimposition", false},
      {"POST", "/page-ordering", false},
      {"POST", "/impose/", false},
      {"POST", "/impose%2F", false},
      {"GET", "/impose", false},
      {"OPTIONS", "/info", false},
      {"post", "/info", false},
  };
  for (const auto& [method, target, pdf] : cases)
    EXPECT_EQ(StartsPdfWork(method, target), pdf) << method << " " << target;
}

}  // namespace
}  // namespace imposer::server_main
