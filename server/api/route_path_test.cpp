/*
 * Checks RoutePath on targets that must route, each paired with its expected path, and on targets
 * that must give no path.
 */
#include "server/api/route_path.hpp"

#include <gtest/gtest.h>

namespace imposer::api {
namespace {

TEST(RoutePath, DropsTheQueryAndDecodesEscapesOfUnreservedCharacters) {
  // Hex digits decode in either case, leading and trailing slashes stay as written, and an
  // absolute-form target keeps only its path.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/impose", "/impose"},
      {"/impose?x=1", "/impose"},
      {"/%69mpose", "/impose"},
      {"/info%2Dimposition", "/info-imposition"},
      {"/info%2dimposition", "/info-imposition"},
      {"/%7e%5F%2e%30", "/~_.0"},
      {"/impose/", "/impose/"},
      {"//impose", "//impose"},
      {"http://localhost:9091/impose?x", "/impose"},
  };
  for (const auto& [target, path] : cases) {
    auto routed = RoutePath(target);
    ASSERT_TRUE(routed.has_value()) << target;
    EXPECT_EQ(*routed, path) << target;
  }
}

TEST(RoutePath, AnyOtherEscapeOrAMalformedOneMatchesNothing) {
  // Reserved or space escapes, truncated or non-hex escapes, and targets with no path all give
  // nullopt.
  for (std::string_view target :
       {"/impose%2F", "/impose%2f", "/%2Fimpose", "/impose%20", "/impose%", "/impose%4",
        "/impose%zz", "*", "", "http://localhost"}) {
    EXPECT_FALSE(RoutePath(target).has_value()) << target;
  }
}

}  // namespace
}  // namespace imposer::api
