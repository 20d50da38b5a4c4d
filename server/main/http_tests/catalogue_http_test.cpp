// InfoImposition and PageOrdering through the real server.
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "server/imposer/ordering/slot_notation.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/imposer_process.hpp"

namespace {

// One server process serves every test in this suite. It is started before the first test and
// stopped after the last, so `Post` may only be called while a suite is running.
class CatalogueHttp : public ::testing::Test {
 protected:
  // `emplace` builds the process in place inside the optional. Creating it here, rather than at
  // static initialisation, delays the start until the suite begins.
  static void SetUpTestSuite() { server_.emplace(imposer::imposer_test::ImposerProcess::Start()); }
  static void TearDownTestSuite() { server_.reset(); }

  static imposer::imposer_test::HttpReply Post(std::string_view path, std::string_view body) {
    return imposer::imposer_test::Post(server_->port(), path, body);
  }

  // The `std::optional` holds no process until `SetUpTestSuite`. `reset()` later destroys the
  // process at a known point.
  static std::optional<imposer::imposer_test::ImposerProcess> server_;
};
std::optional<imposer::imposer_test::ImposerProcess> CatalogueHttp::server_;

constexpr std::string_view kJsonUtf8 = "application/json; charset=utf-8";

// Builds the expected body of an error reply: code 500 plus the message, with no kind field. The
// doubled braces are fmt escapes for literal braces.
std::string ErrorBody(std::string_view message) {
  return fmt::format(R"({{"code":500,"message":"{}"}})", message);
}

// The JSON array of a slot list written in the ordering tables' notation.
std::string SlotsJson(std::string_view notation) {
  // `out.size() > 1` is true once anything follows the opening bracket, so commas go only between
  // entries. Empty notation gives `[]`.
  std::string out = "[";
  for (const auto& slot : imposer::ordering::notation::ParseSlots(notation)) {
    if (out.size() > 1) out += ",";
    out += fmt::format(R"({{"pageNumber":{},"isFlipped":{},"isBlank":{}}})", slot.pageNumber,
                       slot.isFlipped, slot.isBlank);
  }
  return out + "]";
}

// Every request uses an A4 page (210×297) on a 640×900 sheet, with an empty `variantId` and
// `fitMaxPageSize`. Only the page count, nup, mode, binding and duplex vary.
std::string OrderingRequest(std::int64_t pages, std::int64_t nup, std::string_view mode,
                            std::string_view binding, std::string_view duplex) {
  return fmt::format(
      R"({{"nPages":{},"imposition":{{"nup":{},"variantId":"","pageSize":{{"width":210,"height":297}},)"
      R"("sheetSize":{{"width":640,"height":900}},"impositionMode":"{}","binding":"{}","duplex":"{}",)"
      R"("resizeMode":"fitMaxPageSize"}}}})",
      pages, nup, mode, binding, duplex);
}

TEST_F(CatalogueHttp, InfoImpositionAnswersTheTwoUpEntry) {
  // The request asks for `variantId` "any", but the expected answer carries an empty `variantId`.
  const auto reply = Post("/info-imposition", R"({"nup":2,"variantId":"any"})");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.Header("Content-Type"), kJsonUtf8);
  EXPECT_EQ(
      reply.body,
      R"({"nup":2,"variantId":"","grid":{"cols":1,"rows":2},)"
      R"("gridsSpreads":[{"grid":{"cols":1,"rows":1}}],)"
      R"("pageTransposedOnSheetWhen":"sidefold","isSquareIsh":false,"isLandscapeOrientationDefault":false,)"
      R"("bindingConstraint":"long",)"
      R"("pageOrderingRuleSets":[)"
      R"({"impositionMode":"booklet","pageOrderingRule":{"kind":"spread","seqKind":"ordered","seq":[],"flips":[false]}},)"
      R"({"impositionMode":"perfect","pageOrderingRule":{"kind":"page","seqKind":"ordered","seq":[]}}],)"
      R"("cutsAndFoldSets":[{"cutsAndFolds":[{"kind":"fold","direction":"horizontal","afterGridNum":0,"exceptAfterGridNum":0}]}],)"
      R"("examplePageOrderingInfoSets":[]})");
}

TEST_F(CatalogueHttp, InfoImpositionUnknownCountsAreErrorsWithoutKind) {
  // None of 3, 12 or 0 has a catalogue entry, so each must fail with the same message pattern.
  for (int nup : {3, 12, 0}) {
    const auto reply = Post("/info-imposition", fmt::format(R"({{"nup":{},"variantId":""}})", nup));
    EXPECT_EQ(reply.status, 500) << nup;
    EXPECT_EQ(reply.Header("Content-Type"), kJsonUtf8);
    EXPECT_EQ(reply.body, ErrorBody(fmt::format("info for nup={} not found", nup)));
  }
}

TEST_F(CatalogueHttp, InfoImpositionInTheRepeatModesAnswersTheLargestCount) {
  constexpr std::string_view kCards =
      R"("impositionMode":"stepAndRepeat","pageSize":{"width":85,"height":55},)"
      R"("sheetSize":{"width":320,"height":450})";
  // The expected answer is consistent with turned cards. At 55 wide they fit 5 across 320, and at
  // 85 high they fit 5 down 450, giving 25. Unturned they fit only 3×8, which is 24.
  const auto fits =
      Post("/info-imposition", fmt::format(R"({{"nup":10,"variantId":"",{}}})", kCards));
  EXPECT_EQ(fits.status, 200);
  EXPECT_EQ(fits.body, R"({"nup":10,"variantId":"","grid":{"cols":2,"rows":5},"gridsSpreads":[],)"
                       R"("pageTransposedOnSheetWhen":"portrait","isSquareIsh":true,)"
                       R"("isLandscapeOrientationDefault":false,"cutsAndFoldSets":[],)"
                       R"("examplePageOrderingInfoSets":[],"largestNup":25,)"
                       R"("largestGrid":{"cols":5,"rows":5},"largestGridTurned":true})");
  // A page larger than the sheet is a sound question: nothing fits.
  const auto none =
      Post("/info-imposition",
           R"({"nup":2,"variantId":"","impositionMode":"cutAndStack",)"
           R"("pageSize":{"width":500,"height":500},"sheetSize":{"width":320,"height":450}})");
  // A 500×500 page is larger than both sheet sides in either orientation, so the largest count is
  // 0 but the status is still 200.
  EXPECT_EQ(none.status, 200);
  // Only the end of the body is checked, because its other fields are not under test here.
  EXPECT_NE(none.body.find(R"("largestNup":0})"), std::string::npos) << none.body;
  // The page without a repeat mode is not.
  const auto refused =
      Post("/info-imposition", R"({"nup":4,"variantId":"","pageSize":{"width":85,"height":55}})");
  // A page size without a repeat mode is refused with 400, not the 500 used for catalogue misses.
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("pageSize (needs impositionMode stepAndRepeat or cutAndStack)"),
            std::string::npos)
      << refused.body;
}

TEST_F(CatalogueHttp, PageOrderingAnswersTheSlotList) {
  struct Case {
    std::string request;
    std::string slots;
  };
  // Five pages on a 4-up booklet are padded to eight, and the three padding slots are marked `b`.
  // Zero and negative page counts both give an empty list.
  const Case cases[] = {
      {OrderingRequest(8, 4, "booklet", "side", "none"), "front: 8 1 / ~3 ~6; back: 2 7 / ~5 ~4"},
      {OrderingRequest(5, 4, "booklet", "side", "none"),
       "front: 8b 1 / ~3 ~6b; back: 2 7b / ~5 ~4"},
      {OrderingRequest(4, 2, "booklet", "side", "long"), "front: 1 / 4; back: ~2 / ~3"},
      {OrderingRequest(0, 4, "perfect", "side", "none"), ""},
      {OrderingRequest(-9, 4, "perfect", "side", "none"), ""},
  };
  for (const auto& c : cases) {
    const auto reply = Post("/page-ordering", c.request);
    EXPECT_EQ(reply.status, 200) << c.request;
    EXPECT_EQ(reply.Header("Content-Type"), kJsonUtf8);
    EXPECT_EQ(reply.body, SlotsJson(c.slots)) << c.request;
  }
}

TEST_F(CatalogueHttp, PageOrderingFailuresAreErrorsWithoutKind) {
  struct Case {
    std::string request;
    std::string message;
  };
  // 100001 is one page over the limit. The third case fails on the nup lookup first, which shows
  // the order of the checks.
  const Case cases[] = {
      {OrderingRequest(100001, 4, "booklet", "side", "none"),
       "page count 100001 exceeds the maximum of 100000 pages"},
      {OrderingRequest(8, 3, "booklet", "side", "none"), "info for nup=3 not found"},
      // The entry is looked up before the page count is bounded.
      {OrderingRequest(100001, 3, "booklet", "side", "none"), "info for nup=3 not found"},
  };
  for (const auto& c : cases) {
    const auto reply = Post("/page-ordering", c.request);
    EXPECT_EQ(reply.status, 500) << c.request;
    // Only the body is compared here; the Content-Type header is not checked.
    EXPECT_EQ(reply.body, ErrorBody(c.message));
  }
}

}  // namespace
