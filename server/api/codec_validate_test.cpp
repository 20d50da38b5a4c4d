/*
 * Checks the text that Validate produces for requests, results, sizes, overlays, enumerations and
 * error bodies, through ValidateText, which gives "ok" for a valid value. Failures are collected
 * rather than stopping at the first. Each failing field is listed in declaration order as name
 * (reason), and a nested record or list puts its own "invalid: ..." text inside the parentheses.
 * List elements are named by index, such as [2]. The Valid* builders give a passing baseline that
 * each test breaks. One test also reads the structured ValidationError behind the text to show
 * that the nesting is kept in the payload.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "server/api/codec.hpp"
#include "testing/server/codec_bodies.hpp"

namespace imposer::api {
namespace {

using testing::ValidateText;

// Used to hit the "not a number" and "infinite" reasons, which replace the less-than message.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Passes as is. docOnPageSize and overlays stay unset, so their checks run only once a test sets
// them.
Imposition ValidImposition() {
  Imposition imposition;
  imposition.nup = 4;
  imposition.variantId = "v1";
  imposition.pageSize = {210, 297};
  imposition.sheetSize = {640, 450};
  imposition.impositionMode = "booklet";
  imposition.binding = "side";
  imposition.duplex = "long";
  imposition.resizeMode = "usePdfSize";
  return imposition;
}

// The fourth member is left at its default.
ImposeRequest ValidRequest() { return {"in.pdf", "out", ValidImposition(), {}}; }

// fileSize 0 is allowed, unlike numberPages 0. version and producer are not set, and the record
// still passes.
PdfInfo ValidPdfInfo() {
  PdfInfo info;
  info.numberPages = 2;
  info.size = {210, 297};
  info.fileSize = 0;
  info.filepath = "/tmp/a.pdf";
  return info;
}

TEST(ValidateRequests, CollectEveryFailureInFieldOrder) {
  ImposeRequest request = ValidRequest();
  EXPECT_EQ(ValidateText(request), "ok");

  request.filepath = "";
  // nup 1 fails its minimum of 2 and width 0.5 its minimum of 1.0. All three failures are reported
  // in one text, nested under imposition and pageSize.
  request.imposition.nup = 1;
  request.imposition.pageSize.width = 0.5;
  EXPECT_EQ(ValidateText(request),
            "invalid: filepath (string: len 0 less than minimum 1), imposition (invalid: nup (int: "
            "value 1 less "
            "than 2), pageSize (invalid: width (float: value 0.500000 less than 1.000000)))");

  ImposeRequest both_empty = ValidRequest();
  // The chained assignment empties both paths, and both are reported.
  both_empty.filepath = both_empty.outputDirBase = "";
  EXPECT_EQ(ValidateText(both_empty),
            "invalid: filepath (string: len 0 less than minimum 1), outputDirBase (string: len 0 "
            "less than minimum 1)");

  // The impose request's whole text nests under imposeRequest, so the expectation is built from
  // ValidateText(request) rather than spelled out again.
  ExportRequest export_request{request, ""};
  EXPECT_EQ(ValidateText(export_request),
            "invalid: imposeRequest (" + ValidateText(request) +
                "), filepathOutput (string: len 0 less than minimum 1)");
}

TEST(ValidateRequests, PathsMayNotHoldANulByte) {
  using namespace std::string_literals;
  ImposeRequest impose = ValidRequest();
  // The s suffix keeps the embedded NUL; a plain literal would end the std::string at it. The
  // offset is the NUL's byte index, 5 here.
  impose.filepath = "a.pdf\0.txt"s;
  impose.outputDirBase = "\0"s;
  EXPECT_EQ(ValidateText(impose),
            "invalid: filepath (path: NUL byte at offset 5 not allowed), outputDirBase (path: NUL "
            "byte at offset 0 not allowed)");

  const ExportRequest export_request{ValidRequest(), "out.pdf\0.txt"s};
  ExportNumberedRequest numbered{"o\0"s, {210, 297}, 1, std::vector<Overlay>{}};
  const PdfInfoRequest info{"/tmp/\0"s};
  // out followed by two NULs: only the first offset, 3, is reported.
  PdfNumberedRequest generate{"out\0\0"s, {}, {}};
  // pages and size are set so that numberedPages passes and only the path fails.
  generate.numberedPages.pages = 1;
  generate.numberedPages.size = {210, 297};
  const std::pair<std::string, std::string> cases[] = {
      {ValidateText(export_request), "filepathOutput (path: NUL byte at offset 7 not allowed)"},
      {ValidateText(numbered), "filepathOutput (path: NUL byte at offset 1 not allowed)"},
      {ValidateText(info), "filepath (path: NUL byte at offset 5 not allowed)"},
      {ValidateText(generate), "outputDirBase (path: NUL byte at offset 3 not allowed)"},
  };
  // Each case must be exactly the single path failure, with nothing else reported.
  for (const auto& [text, field] : cases) EXPECT_EQ(text, "invalid: " + field);

  // An empty path is refused for its length first, as before.
  numbered.filepathOutput = "";
  EXPECT_EQ(ValidateText(numbered), "invalid: filepathOutput (string: len 0 less than minimum 1)");
}

TEST(ValidateRequests, ListElementsAreNamedByIndex) {
  Imposition imposition = ValidImposition();
  // OverlayType("foo") holds a value outside the table; the Enum accepts it and Validate refuses
  // it.
  imposition.overlays = std::vector<Overlay>{{OverlayType::Of("centerMarks"), "<svg/>", {}},
                                             {OverlayType("foo"), "", {}}};
  // Element [0] is valid and left out of the text; an empty svg is accepted.
  EXPECT_EQ(ValidateText(imposition),
            "invalid: overlays (invalid: [1] (invalid: kind (invalid value: foo)))");

  // pageNumber 0 and -1 both fail the minimum of 1. Element [2] fails on two fields at once.
  imposition.overlays = std::vector<Overlay>{{OverlayType::Of("centerMarks"), "", OptInt(0)},
                                             {OverlayType::Of("sheetNumbers"), "", {}},
                                             {OverlayType("bar"), "", OptInt(-1)}};
  EXPECT_EQ(ValidateText(imposition),
            "invalid: overlays (invalid: [0] (invalid: pageNumber (int: value 0 less than 1)), [2] "
            "(invalid: kind "
            "(invalid value: bar), pageNumber (int: value -1 less than 1)))");

  // Nested validation errors keep their structure in the payload.
  auto checked = Validate(imposition);
  ASSERT_FALSE(checked);
  // base::As gives the error as a ValidationError pointer, or nullptr when it is some other kind.
  const ValidationError* outer = base::As<ValidationError>(checked.error());
  ASSERT_NE(outer, nullptr);
  // Only overlays fails, so the outer error has one field. Its element list holds [0] and [2], so
  // fields[1] is named [2].
  ASSERT_EQ(outer->fields.size(), 1u);
  const ValidationError* elements = base::As<ValidationError>(outer->fields[0].error);
  ASSERT_NE(elements, nullptr);
  EXPECT_EQ(elements->fields[1].name, "[2]");
}

struct SizeCase {
  Size size;
  std::string expected;
};

TEST(ValidateSize, NumbersMustBeFiniteAndAtLeastOne) {
  // 1e-300 prints as 0.000000 in the six-decimal format and fails, while 1e300 passes.
  const SizeCase cases[] = {
      {{1.0, 1.0}, "ok"},
      {{0.99, 1.0}, "invalid: width (float: value 0.990000 less than 1.000000)"},
      {{1.0, 0.99}, "invalid: height (float: value 0.990000 less than 1.000000)"},
      {{-3, 0},
       "invalid: width (float: value -3.000000 less than 1.000000), height (float: value 0.000000 "
       "less "
       "than 1.000000)"},
      {{kNaN, 10}, "invalid: width (float: value NaN is not a number)"},
      {{10, kInf}, "invalid: height (float: value +Inf is infinite)"},
      {{-kInf, 10}, "invalid: width (float: value -Inf is infinite)"},
      {{1e300, 1e-300}, "invalid: height (float: value 0.000000 less than 1.000000)"},
  };
  // On failure, the size is printed as width x height to name the case.
  for (const auto& c : cases)
    EXPECT_EQ(ValidateText(c.size), c.expected) << c.size.width << "x" << c.size.height;
}

TEST(ValidateFields, OptionalValuesAreCheckedOnlyWhenSet) {
  // The svg may be empty, and an unset pageNumber is not checked.
  Overlay overlay{OverlayType::Of("pageNumbersOverlay"), "", {}};
  EXPECT_EQ(ValidateText(overlay), "ok");  // empty svg, no page number
  overlay.pageNumber = 0;
  EXPECT_EQ(ValidateText(overlay), "invalid: pageNumber (int: value 0 less than 1)");
  // Reset makes pageNumber unset again, so the check is skipped once more.
  overlay.pageNumber.Reset();
  EXPECT_EQ(ValidateText(overlay), "ok");

  Imposition imposition = ValidImposition();
  // docOnPageSize is checked once set. nup 2 meets its minimum, so only the width fails.
  imposition.docOnPageSize = Size{0, 297};
  imposition.nup = 2;
  EXPECT_EQ(ValidateText(imposition),
            "invalid: docOnPageSize (invalid: width (float: value 0.000000 less than "
            "1.000000))");

  ImposeResultImpositionChanges changes;
  EXPECT_EQ(ValidateText(changes), "ok");
  // Enumeration checks are case-sensitive: Top is not top.
  changes.binding = Binding("Top");
  EXPECT_EQ(ValidateText(changes), "invalid: binding (invalid value: Top)");
}

// A record of this test only: the string minimum counts code points.
struct Named {
  std::string name;
  static constexpr std::string_view kName = "Named";
  static constexpr auto Fields() { return std::tuple{Required("name", &Named::name, MinLen{3})}; }
};

TEST(ValidateFields, StringLengthCountsCodePoints) {
  // The stray byte 0xff counts as one. The two bytes of the incomplete sequence count as two. é
  // plus a is three bytes but two code points, and the three four-byte emoji count as three.
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "ok"},
      {"ab\xff", "ok"},  // an invalid byte counts as one
      {"\xe2\x82", "invalid: name (string: len 2 less than minimum 3)"},
      {"\u00e9a", "invalid: name (string: len 2 less than minimum 3)"},
      {"\u65e5\u672c", "invalid: name (string: len 2 less than minimum 3)"},
      {"\U0001F600\U0001F600\U0001F600", "ok"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ValidateText(Named{name}), expected) << name;
}

TEST(ValidateResults, RequiredListsMustBePresent) {
  ImposedPageOrderingInfo absent;
  // An absent list fails with "nil is invalid value", while an empty one passes.
  EXPECT_EQ(ValidateText(absent), "nil is invalid value");
  ImposedPageOrderingInfo empty{std::vector<ImposedPageOrderingInfoItem>{}};
  EXPECT_EQ(ValidateText(empty), "ok");
  ImposedPageOrderingInfo items{{{1, false, false}, {2, true, true}, {0, false, true}}};
  EXPECT_EQ(ValidateText(items), "invalid: [2] (invalid: pageNumber (int: value 0 less than 1))");

  // The last two members are left default, so imposedPageOrderingInfo is absent and fails.
  ImposeResult result{ValidPdfInfo(), ValidPdfInfo(), ValidPdfInfo(), ValidPdfInfo(), {}, {}};
  EXPECT_EQ(ValidateText(result), "invalid: imposedPageOrderingInfo (nil is invalid value)");
  result.imposedPageOrderingInfo = empty;
  EXPECT_EQ(ValidateText(result), "ok");
  result.sheets.numberPages = 0;
  // Page [1]'s NaN width is reported together with numberPages 0, nested under sheets.
  result.sheets.pagesInfo = std::vector<PageInfo>{{{210, 297}, 0}, {{kNaN, 297}, 90}};
  EXPECT_EQ(ValidateText(result),
            "invalid: sheets (invalid: numberPages (int: value 0 less than 1), pagesInfo (invalid: "
            "[1] (invalid: "
            "size (invalid: width (float: value NaN is not a number)))))");

  PageOrderingRule rule{PageOrderingRuleType::Of("page"), {}, {}, {}};
  EXPECT_EQ(ValidateText(rule),
            "invalid: seq (nil is invalid value)");  // scalar list: only presence
  // Any integer passes here, even -5.
  rule.seq = std::vector<std::int64_t>{-5};
  EXPECT_EQ(ValidateText(rule), "ok");

  ImpositionInfo info;
  info.grid = {2, 2};
  info.pageTransposedOnSheetWhen = "portrait";
  // grid and pageTransposedOnSheetWhen are set, so only the three absent required lists fail.
  EXPECT_EQ(ValidateText(info),
            "invalid: gridsSpreads (nil is invalid value), cutsAndFoldSets (nil is invalid "
            "value), examplePageOrderingInfoSets (nil is invalid value)");
}

TEST(ValidateResults, FileSizeMayBeZeroButPagesNot) {
  PdfInfo info = ValidPdfInfo();
  EXPECT_EQ(ValidateText(info), "ok");
  // fileSize has a minimum of 0 and numberPages a minimum of 1. numberPages is listed first though
  // it is set later.
  info.fileSize = -1;
  info.numberPages = 0;
  EXPECT_EQ(
      ValidateText(info),
      "invalid: numberPages (int: value 0 less than 1), fileSize (int: value -1 less than 0)");
}

TEST(ValidateEnumerationsAndErrors, ListedValuesOnly) {
  EXPECT_EQ(ValidateText(Binding("side")), "ok");
  EXPECT_EQ(ValidateText(Binding("Side")), "invalid value: Side");
  // The empty string is not a listed value and fails like any other.
  EXPECT_EQ(ValidateText(ImpositionMode("")), "invalid value: ");
  EXPECT_EQ(ValidateText(ErrorKind("outOfDiskSpace")), "ok");

  // ErrorStatusCode pairs a status with an Error body under the member Response, whose kind is
  // checked against ErrorKind.
  ErrorStatusCode status{500, {500, "pdf info: file is empty", ErrorKind("fileIsEmpty")}};
  EXPECT_EQ(ValidateText(status), "ok");
  // kind is optional, so removing it still passes.
  status.Response.kind.Reset();
  EXPECT_EQ(ValidateText(status), "ok");
  status.Response.kind = ErrorKind("bogus");
  EXPECT_EQ(ValidateText(status), "invalid: Response (invalid: kind (invalid value: bogus))");
}

}  // namespace
}  // namespace imposer::api
