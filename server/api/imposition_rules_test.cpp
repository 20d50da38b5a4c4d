// The rules between an imposition's fields as a request brings them: a grid
// only with the modes without a catalogue entry, holding exactly nup cells;
// a sheet worked and turned or tumbled only with the duplex of its turn. The
// catalogue request's page, sheet, prepress and grid belong to those modes too.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "server/api/codec.hpp"
#include "testing/server/codec_bodies.hpp"

namespace imposer::api {
namespace {

using testing::DecodeAndValidate;
using testing::ImposeBody;
using testing::ImpositionWith;
using testing::InMode;
using testing::kImposition;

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

// An ImposeRequest body of kImposition with `duplex` in place of its long
// and, when given, the sheetWork member.
std::string WithDuplex(std::string_view duplex, std::string_view sheet_work) {
  std::string imposition = sheet_work.empty() ? kImposition : ImpositionWith(sheet_work);
  imposition.replace(imposition.find(R"("duplex":"long")"), 15,
                     R"("duplex":")" + std::string(duplex) + "\"");
  return ImposeBody(imposition);
}

TEST(ImpositionSheetWork, TheTurnNeedsTheDuplexThatMirrorsTheBackAlongIt) {
  const std::string in_imposition = "invalid: imposition (invalid: sheetWork (";
  struct Case {
    const char* duplex;
    const char* sheet_work;  // the member, or "" for none
    std::string want;
  };
  const Case cases[] = {
      {"none", "", "ok"},
      {"none", R"("sheetWork":"sheetwise")", "ok"},
      {"short", R"("sheetWork":"sheetwise")", "ok"},
      {"long", R"("sheetWork":"workAndTurn")", "ok"},
      {"short", R"("sheetWork":"workAndTumble")", "ok"},
      {"none", R"("sheetWork":"workAndTurn")",
       in_imposition +
           R"("workAndTurn" turns the sheet side to side: duplex must be "long", not "none")))"},
      {"short", R"("sheetWork":"workAndTurn")",
       in_imposition +
           R"("workAndTurn" turns the sheet side to side: duplex must be "long", not "short")))"},
      {"long", R"("sheetWork":"workAndTumble")",
       in_imposition +
           R"("workAndTumble" turns the sheet head over foot: duplex must be "short", not "long")))"},
      {"none", R"("sheetWork":"workAndTumble")",
       in_imposition +
           R"("workAndTumble" turns the sheet head over foot: duplex must be "short", not "none")))"},
      // A value outside the enumeration, or of another type, fails as any
      // enumeration's does, before the rule is checked.
      {"none", R"("sheetWork":"workAndFlop")", in_imposition + "invalid value: workAndFlop))"},
      {"long", R"("sheetWork":1)",
       R"(decode ImposeRequest: callback: decode field "imposition": decode Imposition: )"
       R"(callback: decode field "sheetWork": unexpected byte 49 '1' at 257)"},
  };
  for (const Case& c : cases) {
    const std::string body = WithDuplex(c.duplex, c.sheet_work);
    EXPECT_EQ(DecodeAndValidate(body), c.want) << body;
  }
}

TEST(InfoImpositionRequest, PageAndSheetBelongToTheRepeatModes) {
  const auto info = [](std::string_view more) {
    return fmt::format(R"({{"nup":2,"variantId":""{}}})", more);
  };
  constexpr std::string_view kCards =
      R"(,"impositionMode":"stepAndRepeat","pageSize":{"width":85,"height":55},)"
      R"("sheetSize":{"width":320,"height":450})";
  const auto cards = [&](std::string_view more) {
    return info(std::string(kCards) + std::string(more));
  };
  struct Case {
    std::string body;
    std::string want;
  };
  const Case cases[] = {
      // The catalogue's fields carry no checks.
      {info(""), "ok"},
      {R"({"nup":0,"variantId":"x"})", "ok"},
      {info(R"(,"impositionMode":"booklet")"), "ok"},
      {cards(""), "ok"},
      {cards(R"(,"prepress":{"bleed":3,"marks":{"crop":true}})"), "ok"},
      {cards(R"(,"grid":{"cols":1,"rows":2})"), "ok"},
      {info(R"(,"pageSize":{"width":85,"height":55})"),
       "invalid: pageSize (needs impositionMode stepAndRepeat or cutAndStack)"},
      {info(R"(,"impositionMode":"perfect","sheetSize":{"width":320,"height":450})"),
       "invalid: sheetSize (needs impositionMode stepAndRepeat or cutAndStack, not perfect)"},
      {info(R"(,"impositionMode":"booklet","grid":{"cols":1,"rows":2})"),
       "invalid: grid (needs impositionMode stepAndRepeat or cutAndStack, not booklet)"},
      {info(R"(,"impositionMode":"cutAndStack","pageSize":{"width":85,"height":55})"),
       "invalid: sheetSize (required with impositionMode cutAndStack)"},
      {R"({"nup":1,"variantId":"")" + std::string(kCards) + "}",
       "invalid: nup (int: value 1 less than 2 in impositionMode stepAndRepeat)"},
      {cards(R"(,"grid":{"cols":3,"rows":1})"), "invalid: grid (cols 3 x rows 1 must equal nup 2)"},
      {cards(R"(,"prepress":{"creep":1})"),
       "invalid: prepress (invalid: creep (value 1.000000 needs impositionMode booklet, not "
       "stepAndRepeat))"},
      // Each field is checked before the rule between them.
      {cards(R"(,"prepress":{"bleed":30})"),
       "invalid: prepress (invalid: bleed (float: value 30.000000 greater than 20.000000))"},
      {info(R"(,"impositionMode":"stepAndRepeat","pageSize":{"width":0,"height":55})"),
       "invalid: pageSize (invalid: width (float: value 0.000000 less than 1.000000))"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeAndValidate<InfoImpositionReq>(c.body), c.want) << c.body;
}

}  // namespace
}  // namespace imposer::api
