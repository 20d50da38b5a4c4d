/*
 * Pins the exact JSON text that EncodeJson writes for response records, Opt wrappers, enumerations
 * and scalars. It also checks that a decoded ImposeRequest writes back its members and decodes
 * again to an equal imposition. Whole strings are compared, so member order, number format and
 * escaping are all fixed by these expectations. Members come out in a fixed order that does not
 * depend on the order the test sets them. Optional members appear only when set, and required
 * lists always appear. The last tests cover PdfInfo::ToBasic and CopySharedFields, which match
 * fields between two record types by key.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "server/api/codec.hpp"
#include "testing/server/codec_bodies.hpp"

namespace imposer::api {
namespace {

// Baseline with the required members set and no optional one. Tests copy it and then set
// optionals. producer holds <, & and >, and the expectations show EncodeJson writes them
// unescaped.
PdfInfo SomePdfInfo() {
  PdfInfo info;
  info.numberPages = 3;
  // One whole and one fractional dimension: 210 is written with no decimal point, and 297.5 is
  // kept as it is.
  info.size = {210, 297.5};
  info.fileSize = 1234;
  info.version = "1.7";
  info.producer = "p<&>";
  info.filepath = "/x/a.pdf";
  return info;
}

TEST(EncodeRecords, OptionalMembersOnlyWhenSetListsByPresence) {
  PdfInfo info = SomePdfInfo();
  EXPECT_EQ(
      EncodeJson(info),
      R"({"numberPages":3,"size":{"width":210,"height":297.5},"fileSize":1234,"version":"1.7",)"
      R"("producer":"p<&>","filepath":"/x/a.pdf"})");

  // Presence decides whether a member is written, not its value. false, 90 and an empty vector are
  // all written once set. hasMultiSizes, set after filepath, is still written before it.
  info.hasMultiSizes = false;
  info.rotationDegrees = 90;
  info.pagesInfo = std::vector<PageInfo>{};
  EXPECT_EQ(
      EncodeJson(info),
      R"({"numberPages":3,"size":{"width":210,"height":297.5},"fileSize":1234,"version":"1.7",)"
      R"("producer":"p<&>","hasMultiSizes":false,"filepath":"/x/a.pdf","rotationDegrees":90,"pagesInfo":[]})");

  // 1e21 comes out in exponent form as 1e+21, while 0.1 stays decimal. The check only searches for
  // this fragment, so it does not depend on the rest of the record.
  info.pagesInfo->push_back({{0.1, 1e21}, -90});
  EXPECT_NE(EncodeJson(info).find(
                R"("pagesInfo":[{"size":{"width":0.1,"height":1e+21},"rotation":-90}])"),
            std::string::npos);

  // A default-constructed ImposeResultImpositionChanges writes no member at all.
  EXPECT_EQ(EncodeJson(ImposeResultImpositionChanges{}), "{}");
  ImposeResultImpositionChanges changes;
  // binding is assigned before docOnPageSize but written after it, so the order comes from the
  // record and not from assignment.
  changes.binding = Binding("top");
  changes.docOnPageSize = Size{148.5, 210};
  EXPECT_EQ(EncodeJson(changes),
            R"({"docOnPageSize":{"width":148.5,"height":210},"binding":"top"})");
}

// ImposedPageOrderingInfo encodes as a bare JSON array, and its default writes [] rather than
// nothing.
TEST(EncodeRecords, RequiredListsAreAlwaysWritten) {
  EXPECT_EQ(EncodeJson(ImposedPageOrderingInfo{}), "[]");
  EXPECT_EQ(
      EncodeJson(ImposedPageOrderingInfo{{{1, false, true}, {2, true, false}}}),
      R"([{"pageNumber":1,"isFlipped":false,"isBlank":true},{"pageNumber":2,"isFlipped":true,"isBlank":false}])");

  // Only four members are set, yet the three lists and the two booleans still appear, as [] and
  // false.
  ImpositionInfo info;
  info.nup = 4;
  info.variantId = "v";
  info.grid = {2, 2};
  info.pageTransposedOnSheetWhen = "sidefold";
  EXPECT_EQ(
      EncodeJson(info),
      R"({"nup":4,"variantId":"v","grid":{"cols":2,"rows":2},"gridsSpreads":[],)"
      R"("pageTransposedOnSheetWhen":"sidefold","isSquareIsh":false,"isLandscapeOrientationDefault":false,)"
      R"("cutsAndFoldSets":[],"examplePageOrderingInfoSets":[]})");

  PageOrderingRule rule{PageOrderingRuleType::Of("spread"), PageOrderingRuleSeqType::Of("ordered"),
                        std::vector<std::int64_t>{1, 3}, std::vector<bool>{true}};
  EXPECT_EQ(EncodeJson(rule),
            R"({"kind":"spread","seqKind":"ordered","seq":[1,3],"flips":[true]})");
}

// Error text is written verbatim apart from JSON escaping.
TEST(EncodeRecords, ErrorBodyKeepsItsTextAsIs) {
  Error body{500, "pdf info: file is empty", ErrorKind("fileIsEmpty")};
  EXPECT_EQ(EncodeJson(body),
            R"({"code":500,"message":"pdf info: file is empty","kind":"fileIsEmpty"})");
  Error plain{500, "bad <path> \"a\"\n\x01/", {}};
  EXPECT_EQ(EncodeJson(plain), R"({"code":500,"message":"bad <path> \"a\"\n\u0001/"})");
}

TEST(EncodeStandalone, WrappersEnumerationsAndScalars) {
  // An unset Opt encodes as an empty string, not as null; a set one encodes as its inner value.
  EXPECT_EQ(EncodeJson(OptInt{}), "");
  EXPECT_EQ(EncodeJson(OptInt{-5}), "-5");
  EXPECT_EQ(EncodeJson(OptString{}), "");
  EXPECT_EQ(EncodeJson(OptString{"caf\u00e9"}), "\"caf\u00e9\"");
  EXPECT_EQ(EncodeJson(OptSize{}), "");
  // 297.0 is written as 297 and 0.0000001 as 1e-7.
  EXPECT_EQ(EncodeJson(OptSize{Size{297.0, 0.0000001}}), R"({"width":297,"height":1e-7})");
  EXPECT_EQ(EncodeJson(OptBinding{Binding("side")}), R"("side")");
  EXPECT_EQ(EncodeJson(Binding("side")), R"("side")");
  EXPECT_EQ(EncodeJson(Binding("unlisted")), R"("unlisted")");  // written as stored
  // NaN and infinity have no JSON form and are written as null.
  EXPECT_EQ(EncodeJson(Size{std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}),
            R"({"width":null,"height":null})");
}

TEST(EncodeRecords, DecodedRequestsWriteBackTheSameMembers) {
  const std::string body = testing::ImposeBody(
      testing::ImpositionWith(
          R"("docOnPageSize":{"width":200,"height":287.5},"overlays":[{"kind":"sheetNumbers",)"
          R"("svg":"<svg>\u00e9\n</svg>","pageNumber":2},{"kind":"centerMarks","svg":""}])"),
      R"("overwrite":false)");
  // The é in the svg comes back as raw UTF-8, while \n stays escaped. Members the helpers supply
  // appear in record order.
  auto request = DecodeJson<ImposeRequest>(body);
  ASSERT_TRUE(request) << request.error().text();
  EXPECT_EQ(
      EncodeJson(*request),
      R"({"filepath":"in.pdf","outputDirBase":"out","imposition":{"nup":4,"variantId":"v1",)"
      R"("docOnPageSize":{"width":200,"height":287.5},"pageSize":{"width":210,"height":297},)"
      R"("sheetSize":{"width":640,"height":450},"impositionMode":"booklet","binding":"side","duplex":"long",)"
      R"("resizeMode":"usePdfSize","overlays":[{"kind":"sheetNumbers","svg":"<svg>)"
      "\u00e9"
      R"(\n</svg>","pageNumber":2},{"kind":"centerMarks","svg":""}]},"overwrite":false})");
  // A second decode of the written text must give an imposition equal to the first.
  auto again = DecodeJson<ImposeRequest>(EncodeJson(*request));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->imposition, request->imposition);
}

TEST(PdfInfoToBasic, KeepsTheSharedFieldsAndTheirPresence) {
  PdfInfo info = SomePdfInfo();
  info.rotationDegrees = 180;
  info.pagesInfo = std::vector<PageInfo>{{{210, 297}, 180}};
  info.hasMultiRotations = true;
  PdfInfoBasic basic = info.ToBasic();
  // hasMultiSizes was never set on info, so it stays unset on basic rather than turning false.
  // rotationDegrees and pagesInfo are dropped, as the encoded text shows.
  EXPECT_FALSE(basic.hasMultiSizes.IsSet());
  EXPECT_EQ(basic.hasMultiRotations, OptBool(true));
  EXPECT_EQ(
      EncodeJson(basic),
      R"({"numberPages":3,"size":{"width":210,"height":297.5},"fileSize":1234,"version":"1.7",)"
      R"("producer":"p<&>","hasMultiRotations":true})");

  // Once set, even to false, the value is carried over.
  info.hasMultiSizes = false;
  EXPECT_EQ(info.ToBasic().hasMultiSizes, OptBool(false));
}

// Two records sharing fields in another order: each is found by its key.
struct Wide {
  std::int64_t a = 0;
  std::string b;
  OptInt c;
  static constexpr std::string_view kName = "Wide";
  static constexpr auto Fields() {
    return std::tuple{Required("a", &Wide::a), Required("b", &Wide::b), Optional("c", &Wide::c)};
  }
};
// Narrow lists c before a, the reverse of Wide, so a copy by position would pair the wrong fields.
struct Narrow {
  OptInt c;
  std::int64_t a = 0;
  static constexpr std::string_view kName = "Narrow";
  static constexpr auto Fields() {
    return std::tuple{Optional("c", &Narrow::c), Required("a", &Narrow::a)};
  }
};

TEST(CopySharedFields, TakesEachFieldByItsKey) {
  // b has no counterpart in Narrow and is dropped.
  const Narrow narrow = CopySharedFields<Narrow>(Wide{.a = 7, .b = "x", .c = 9});
  EXPECT_EQ(narrow.a, 7);
  EXPECT_EQ(narrow.c, OptInt(9));
  // An unset optional stays unset after the copy.
  EXPECT_FALSE(CopySharedFields<Narrow>(Wide{.a = 7}).c.IsSet());
}

}  // namespace
}  // namespace imposer::api
