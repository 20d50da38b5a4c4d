// The grid of an imposition as a request brings it: only with the modes
// without a catalogue entry, and holding exactly nup cells.
#include <gtest/gtest.h>

#include <string>

#include "server/api/codec.hpp"
#include "server/api/codec_test_support.hpp"

namespace imposer::api {
namespace {

using testing::DecodeAndValidate;
using testing::ImposeBody;
using testing::ImpositionWith;
using testing::InMode;

// The 4-up imposition of the test requests in `mode`, with `more` members.
std::string Body(std::string_view mode, std::string_view more = "") {
  return ImposeBody(InMode(more.empty() ? testing::kImposition : ImpositionWith(more), mode));
}

TEST(ImpositionGrid, OnlyTheNewModesTakeOneOfNupCells) {
  const std::string in_imposition = "invalid: imposition (invalid: grid (";
  struct Case {
    std::string body;
    std::string want;
  };
  const Case cases[] = {
      {Body("stepAndRepeat"), "ok"},
      {Body("cutAndStack"), "ok"},
      {Body("stepAndRepeat", R"("grid":{"cols":2,"rows":2})"), "ok"},
      {Body("cutAndStack", R"("grid":{"cols":4,"rows":1})"), "ok"},
      {Body("cutAndStack", R"("grid":{"cols":1,"rows":4})"), "ok"},
      {Body("booklet", R"("grid":{"cols":2,"rows":2})"),
       in_imposition + "needs impositionMode stepAndRepeat or cutAndStack, not booklet))"},
      {Body("perfect", R"("grid":{"cols":2,"rows":2})"),
       in_imposition + "needs impositionMode stepAndRepeat or cutAndStack, not perfect))"},
      {Body("stepAndRepeat", R"("grid":{"cols":3,"rows":2})"),
       in_imposition + "cols 3 x rows 2 must equal nup 4))"},
      {Body("cutAndStack", R"("grid":{"cols":3,"rows":1})"),
       in_imposition + "cols 3 x rows 1 must equal nup 4))"},
      // Products too large to multiply are compared by division.
      {Body("cutAndStack", R"("grid":{"cols":4294967296,"rows":4294967296})"),
       in_imposition + "cols 4294967296 x rows 4294967296 must equal nup 4))"},
      // Each field must be valid before the rule between them is checked.
      {Body("stepAndRepeat", R"("grid":{"cols":0,"rows":4})"),
       in_imposition + "invalid: cols (int: value 0 less than 1)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeAndValidate(c.body), c.want) << c.body;
}

}  // namespace
}  // namespace imposer::api
