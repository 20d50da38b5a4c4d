// A gang request as a client sends it: decoded with its defaults, each
// field's checks and the rules between them, with their texts.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "server/api/codec.hpp"
#include "testing/server/codec_bodies.hpp"

namespace imposer::api {
namespace {

using testing::DecodeAndValidate;

// A gang body whose items are `items` (a JSON array's elements), with more
// members when given.
std::string GangBody(std::string_view items, std::string_view more = "") {
  // Doubled braces are literal JSON braces. The comma before `more` appears only when `more` is
  // non-empty, so GangBody(kCard) ends in ...}]} and GangBody(kCard, R"("planOnly":true)") ends in
  // ...}],"planOnly":true}.
  return fmt::format(
      R"({{"outputDirBase":"out","sheetSize":{{"width":320,"height":450}},"items":[{}]{}{}}})",
      items, more.empty() ? "" : ",", more);
}

// An item with a file and no size, so it passes only when planOnly is false: the rules require a
// filepath unless planOnly.
constexpr std::string_view kCard = R"({"id":"card","filepath":"card.pdf","quantity":250})";

// The decoder fills the absent optional fields with defaults but leaves maxLayouts and overwrite
// unset. A body holding only the required members passes Validate.
TEST(GangRequestCodec, DecodesWithItsDefaults) {
  auto request = DecodeJson<GangRequest>(GangBody(kCard));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->duplex, Opt<DuplexAxis>(DuplexAxis::Of("none")));
  EXPECT_EQ(request->rotate, OptBool(true));
  EXPECT_EQ(request->layoutCost, Opt<double>(50));
  EXPECT_EQ(request->planOnly, OptBool(false));
  EXPECT_FALSE(request->maxLayouts.IsSet());
  EXPECT_FALSE(request->overwrite.IsSet());
  ASSERT_EQ(request->items->size(), 1u);
  EXPECT_EQ((*request->items)[0],
            (GangItem{.id = "card", .filepath = std::string("card.pdf"), .quantity = 250}));
  EXPECT_TRUE(Validate(*request));
}

// `count` planned items of 50 x 50 mm, i0, i1, ...
std::string Items(int count) {
  std::string items;
  // A comma precedes every item but the first, so Items(2) gives {"id":"i0",...},{"id":"i1",...}.
  // The items carry a size and no file, so they are valid only with planOnly.
  for (int i = 0; i < count; ++i)
    items += fmt::format(R"({}{{"id":"i{}","size":{{"width":50,"height":50}},"quantity":1}})",
                         i == 0 ? "" : ",", i);
  return items;
}

TEST(GangRequestCodec, RefusesWhatCannotBePlannedWithItsText) {
  // Prefix shared by every per-item failure. Such expected texts end in one closing parenthesis
  // per level of nesting, three for a field of an item.
  const std::string items = "invalid: items (invalid: ";
  struct Case {
    std::string body;
    std::string want;
  };
  // `want` is "ok" for a body that decodes and validates. Neighbouring cases test each limit from
  // both sides: 500 items pass and 501 fail, and quantity 1000000000 passes and 1000000001 fails.
  // In the duplicate-id case the flyer sits between the two cards, which shows that the later copy
  // [2] is reported with the index of the first, [0]. With planOnly, every item lacking a size is
  // listed, [0] and [1] alike.
  const Case cases[] = {
      {GangBody(kCard), "ok"},
      {GangBody(R"({"id":"a.B_9-z","size":{"width":85,"height":55},"quantity":1000000000})",
                R"("planOnly":true)"),
       "ok"},
      {GangBody(""), "invalid: items (list: len 0 less than minimum 1)"},
      {GangBody(Items(500), R"("planOnly":true)"), "ok"},
      {GangBody(Items(501), R"("planOnly":true)"),
       "invalid: items (list: len 501 greater than maximum 500)"},
      {GangBody(R"({"id":"card","filepath":"c.pdf","quantity":0})"),
       items + "[0] (invalid: quantity (int: value 0 less than 1)))"},
      {GangBody(R"({"id":"card","filepath":"c.pdf","quantity":1000000001})"),
       items + "[0] (invalid: quantity (int: value 1000000001 greater than 1000000000)))"},
      {GangBody(R"({"id":"","filepath":"c.pdf","quantity":1})"),
       items + "[0] (invalid: id (string: len 0 less than minimum 1)))"},
      {GangBody(
           fmt::format(R"({{"id":"{}","filepath":"c.pdf","quantity":1}})", std::string(65, 'x'))),
       items + "[0] (invalid: id (string: len 65 greater than maximum 64)))"},
      {GangBody(R"({"id":"card one","filepath":"c.pdf","quantity":1})"),
       items + "[0] (invalid: id (string: \"card one\" holds a character other than A-Z, a-z, "
               "0-9, '.', '_' and '-')))"},
      {GangBody(R"({"id":"c","filepath":"c.pdf","quantity":1,"maxOvers":-1})"),
       items + "[0] (invalid: maxOvers (float: value -1.000000 less than 0.000000)))"},
      {GangBody(fmt::format("{},{},{}", kCard, R"({"id":"flyer","filepath":"f.pdf","quantity":5})",
                            kCard)),
       items + "[2] (invalid: id (\"card\" is also the id of [0])))"},
      {GangBody(R"({"id":"a","filepath":"a.pdf","quantity":1},{"id":"b","quantity":1})",
                R"("planOnly":true)"),
       items + "[0] (invalid: size (required with planOnly)), [1] (invalid: size (required "
               "with planOnly)))"},
      {GangBody(R"({"id":"a","size":{"width":50,"height":50},"quantity":1})"),
       items + "[0] (invalid: filepath (required unless planOnly)))"},
      {GangBody(kCard, R"("duplex":"both")"), "invalid: duplex (invalid value: both)"},
      {GangBody(kCard, R"("layoutCost":-1)"),
       "invalid: layoutCost (float: value -1.000000 less than 0.000000)"},
      {GangBody(kCard, R"("maxLayouts":0)"), "invalid: maxLayouts (int: value 0 less than 1)"},
      {GangBody(kCard, R"("prepress":{"bleed":3,"gripper":10,"marks":{"crop":true}})"), "ok"},
      {GangBody(kCard, R"("prepress":{"gripper":101})"),
       "invalid: prepress (invalid: gripper (float: value 101.000000 greater than "
       "100.000000))"},
      {GangBody(kCard, R"("prepress":{"creep":1})"),
       "invalid: prepress (invalid: creep (value 1.000000: a gang has no creep))"},
      {GangBody(kCard, R"("prepress":{"marks":{"fold":true}})"),
       "invalid: prepress (invalid: marks (invalid: fold (a gang has no folds to mark)))"},
      {GangBody(kCard, R"("prepress":{"gripper":10,"marks":{"colourBar":true}})"), "ok"},
      {GangBody(kCard, R"("duplex":"long","prepress":{"backOffset":{"x":0.3,"y":0}})"), "ok"},
      {GangBody(kCard, R"("prepress":{"marks":{"collating":true,"crop":true}})"), "ok"},
      {GangBody(kCard, R"("outputDirBase":"")"),
       "invalid: outputDirBase (string: len 0 less than minimum 1)"},
  };
  // Streaming the body into the failure message shows which case broke, since the cases carry no
  // names.
  for (const Case& c : cases) EXPECT_EQ(DecodeAndValidate<GangRequest>(c.body), c.want) << c.body;
}

}  // namespace
}  // namespace imposer::api
