/*
 * Tests decoding of request records from JSON text. The cases cover a valid body, the exact error
 * text for each bad value and each malformed body, and how missing, misspelled, unknown, duplicate
 * and deeply nested keys are handled. They also cover trailing data, enumerations and invalid
 * UTF-8 passing decode, and the defaults and required lists of other requests. DecodeText and
 * ValidateText from the shared test bodies turn a result into its error text or "ok", so
 * expectations compare whole messages. Error chains read from the outside in: record, then field,
 * then cause.
 */
#include <string>

#include <gtest/gtest.h>

#include "server/api/codec.hpp"
#include "testing/server/codec_bodies.hpp"

namespace imposer::api {
namespace {

using testing::DecodeText;
using testing::ImposeBody;
using testing::ImpositionWith;
using testing::kImposition;

// Gives the byte offset of needle plus shift as text, to match the "at N" in reader errors. For
// example, At(body, "2.0", 1) points at the '.'.
std::string At(const std::string& body, std::string_view needle, std::size_t shift = 0) {
  return std::to_string(body.find(needle) + shift);
}

TEST(DecodeImposeRequest, ReadsAValidBody) {
  auto request = DecodeJson<ImposeRequest>(ImposeBody(kImposition, R"("overwrite":true)"));
  ASSERT_TRUE(request) << request.error().text();
  EXPECT_EQ(request->filepath, "in.pdf");
  EXPECT_EQ(request->outputDirBase, "out");
  EXPECT_EQ(request->imposition.nup, 4);
  // The integers 210 and 297 are read into double members.
  EXPECT_EQ(request->imposition.pageSize, (Size{210.0, 297.0}));  // integers read into numbers
  EXPECT_EQ(request->imposition.impositionMode.value, "booklet");
  // Keys the body leaves out stay unset: an unset optional wrapper and an empty std::optional
  // list.
  EXPECT_FALSE(request->imposition.docOnPageSize.IsSet());
  EXPECT_FALSE(request->imposition.overlays.has_value());
  EXPECT_EQ(request->overwrite, OptBool(true));

  auto without = DecodeJson<ImposeRequest>(ImposeBody());
  ASSERT_TRUE(without);
  // Without the key the optional stays unset, which is distinct from false.
  EXPECT_FALSE(without->overwrite.IsSet());
}

TEST(DecodeImposeRequest, ReportsTheFirstBadValueWithItsPath) {
  // null is refused for an optional scalar. Only leaving the key out leaves it unset.
  const std::string null_overwrite = ImposeBody(kImposition, R"("overwrite":null)");
  // An integer field refuses 2.0 and 2e0 even though both are whole numbers.
  const std::string float_nup = ImposeBody(R"({"nup":2.0})");
  const std::string exp_nup = ImposeBody(R"({"nup":2e0})");
  const std::string overlay_svg =
      ImposeBody(ImpositionWith(R"("overlays":[{"kind":"centerMarks","svg":1}])"));
  const std::string overlay_missing =
      ImposeBody(ImpositionWith(R"("overlays":[{"kind":"centerMarks"}])"));
  // A value beyond the range of int64 for nup, or of double for width, fails with "value out of
  // range" and no offset.
  const std::string huge_nup = ImposeBody(R"({"nup":99999999999999999999})");
  const std::string huge_width =
      ImposeBody(R"({"nup":2,"variantId":"v","pageSize":{"width":1e400}})");
  const std::string string_nup = ImposeBody(R"({"nup":"4"})");
  const std::string null_size = ImposeBody(ImpositionWith(R"("docOnPageSize":null)"));
  // \q is not a JSON escape.
  const std::string bad_escape = R"({"filepath":"a\qb"})";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"filepath":5})",
       R"(decode ImposeRequest: callback: decode field "filepath": unexpected byte 53 '5' at 12)"},
      {ImposeBody("{}"),
       R"(decode ImposeRequest: callback: decode field "imposition": invalid: nup (field required), )"
       R"(variantId (field required), pageSize (field required), sheetSize (field required), )"
       R"(impositionMode (field required), binding (field required), duplex (field required), )"
       R"(resizeMode (field required))"},
      {null_overwrite,
       R"(decode ImposeRequest: callback: decode field "overwrite": unexpected byte 110 'n' at )" +
           At(null_overwrite, "null")},
      {float_nup,
       R"(decode ImposeRequest: callback: decode field "imposition": decode Imposition: callback: )"
       R"(decode field "nup": unexpected floating point character: unexpected byte 46 '.' at )" +
           At(float_nup, "2.0", 1)},
      {exp_nup,
       R"(decode ImposeRequest: callback: decode field "imposition": decode Imposition: callback: )"
       R"(decode field "nup": unexpected floating point character: unexpected byte 101 'e' at )" +
           At(exp_nup, "2e0", 1)},
      {overlay_svg,
       R"(decode ImposeRequest: callback: decode field "imposition": decode Imposition: callback: )"
       R"(decode field "overlays": callback: decode Overlay: callback: decode field "svg": )"
       R"(unexpected byte 49 '1' at )" +
           At(overlay_svg, ":1}", 1)},
      {overlay_missing,
       R"(decode ImposeRequest: callback: decode field "imposition": decode Imposition: )"
       R"(callback: decode field "overlays": callback: invalid: svg (field required))"},
      {huge_nup,
       R"(decode ImposeRequest: callback: decode field "imposition": decode Imposition: callback: )"
       R"(decode field "nup": value out of range)"},
      {huge_width,
       R"(decode ImposeRequest: callback: decode field "imposition": decode Imposition: callback: )"
       R"(decode field "pageSize": decode Size: callback: decode field "width": value out of range)"},
      {string_nup,
       R"(decode ImposeRequest: callback: decode field "imposition": decode Imposition: callback: )"
       R"(decode field "nup": unexpected byte 34 '"' at )" +
           At(string_nup, "\"4\"")},
      {null_size,
       R"(decode ImposeRequest: callback: decode field "imposition": decode Imposition: callback: )"
       R"(decode field "docOnPageSize": decode Size: "{" expected: unexpected byte 110 'n' at )" +
           At(null_size, "null")},
      {bad_escape,
       R"(decode ImposeRequest: callback: decode field "filepath": escape: bad escape: )"
       R"(unexpected byte 113 'q' at 15)"},
  };
  for (const auto& [body, expected] : cases)
    EXPECT_EQ(DecodeText<ImposeRequest>(body), expected) << body;
}

TEST(DecodeImposeRequest, ReportsMalformedBodies) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"(decode ImposeRequest: "{" expected: unexpected EOF)"},
      {"  \n", R"(decode ImposeRequest: "{" expected: unexpected EOF)"},
      {"[]", R"(decode ImposeRequest: "{" expected: unexpected byte 91 '[' at 0)"},
      {"\xef\xbb\xbf{}", R"(decode ImposeRequest: "{" expected: unexpected byte 239 'ï' at 0)"},
      {"{", R"(decode ImposeRequest: '"' or "}" expected: unexpected EOF)"},
      {R"({"filepath":"in.pdf")", R"(decode ImposeRequest: "," or "}" expected: unexpected EOF)"},
      {R"({"filepath":"in.pdf"])",
       R"(decode ImposeRequest: "}" expected: unexpected byte 93 ']' at 20)"},
      {std::string(R"({"filepath":"a")") + '\0' + "}",
       R"(decode ImposeRequest: "}" expected: unexpected byte 0 '\x00' at 15)"},
      {R"({"filepath":"a)",
       R"(decode ImposeRequest: callback: decode field "filepath": unexpected EOF)"},
      {R"({"filepath")", R"(decode ImposeRequest: ":" expected: unexpected EOF)"},
      {R"({"filepath":"a",})",
       R"(decode ImposeRequest: field name: unexpected byte 125 '}' at 16)"},
      {R"({"x":[1,2)", R"(decode ImposeRequest: callback: unexpected EOF)"},
  };
  for (const auto& [body, expected] : cases)
    EXPECT_EQ(DecodeText<ImposeRequest>(body), expected) << body;
}

TEST(DecodeImposeRequest, MissingAndMisspelledKeysAreFieldRequired) {
  // The body has only the imposition, so both string fields are missing.
  const std::string missing_both = R"({"imposition":)" + kImposition + "}";
  EXPECT_EQ(DecodeText<ImposeRequest>(missing_both),
            "invalid: filepath (field required), outputDirBase (field required)");
  auto decoded = DecodeJson<ImposeRequest>(missing_both);
  ASSERT_FALSE(decoded);
  // The error can be inspected as a ValidationError whose fields follow field-list order, so index
  // 1 is outputDirBase.
  const ValidationError* fields = base::As<ValidationError>(decoded.error());
  ASSERT_NE(fields, nullptr);
  ASSERT_EQ(fields->fields.size(), 2u);
  EXPECT_EQ(fields->fields[1].name, "outputDirBase");

  // Keys are compared after their escapes are resolved.
  const std::string escaped_key =
      R"({"file\u0070ath":"in.pdf","outputDirBase":"out","imposition":)" + kImposition + "}";
  EXPECT_EQ(DecodeText<ImposeRequest>(escaped_key), "ok");

  const std::string other_case =
      R"({"Filepath":"in.pdf","outputDirBase":"out","imposition":)" + kImposition + "}";
  // Key matching is case-sensitive, so "Filepath" is skipped as unknown and filepath is still
  // missing.
  EXPECT_EQ(DecodeText<ImposeRequest>(other_case), "invalid: filepath (field required)");
}

TEST(DecodeImposeRequest, SkipsUnknownKeysWhateverTheirValues) {
  // Unknown values of any shape are skipped, including -1.5e400, which would fail as out of range
  // in a numeric field.
  const std::string body =
      R"({"x":null,"y":{"z":[1,{"w":null}],"v":"\u00e9"},"filepath":"in.pdf","n":-1.5e400,)"
      R"("outputDirBase":"out","arr":[[],{}],"imposition":)" +
      ImpositionWith(R"("extra":[true,false,null])") + "}";
  EXPECT_EQ(DecodeText<ImposeRequest>(body), "ok");
}

TEST(DecodeImposeRequest, TrailingDataIsRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {ImposeBody() + " \n\t\r ", "ok"},
      {ImposeBody() + "{}", "unexpected trailing data"},
      {ImposeBody() + " x", "unexpected trailing data"},
      {ImposeBody() + std::string(1, '\0'), "unexpected trailing data"},
  };
  for (const auto& [body, expected] : cases)
    EXPECT_EQ(DecodeText<ImposeRequest>(body), expected) << body;
}

TEST(DecodeImposeRequest, LaterDuplicateKeysWin) {
  // kImposition, minus its first nine characters and its closing brace, sits between a nup of 3
  // and a nup of 4, so only the last nup may win.
  auto twice = DecodeJson<ImposeRequest>(
      ImposeBody(R"({"nup":3,)" + kImposition.substr(9, kImposition.size() - 10) + R"(,"nup":4})",
                 R"("filepath":"again.pdf")"));
  ASSERT_TRUE(twice) << twice.error().text();
  EXPECT_EQ(twice->imposition.nup, 4);
  EXPECT_EQ(twice->filepath, "again.pdf");

  // A nested record is decoded again into the same member: members the later
  // object leaves out keep their values, but it must hold every required key.
  const std::string first = ImpositionWith(R"("overlays":[{"kind":"centerMarks","svg":"<svg/>"}])");
  // The first imposition has overlays and the second repeats kImposition without them, so the
  // overlays are kept.
  auto kept = DecodeJson<ImposeRequest>(ImposeBody(first, R"("imposition":)" + kImposition));
  ASSERT_TRUE(kept) << kept.error().text();
  ASSERT_TRUE(kept->imposition.overlays.has_value());
  EXPECT_EQ(kept->imposition.overlays->size(), 1u);

  // Presence is tracked for each decode of the record, so a second object must repeat every
  // required key even though the first held them.
  EXPECT_EQ(
      DecodeText<ImposeRequest>(ImposeBody(kImposition, R"("imposition":{"nup":5})")),
      R"(decode ImposeRequest: callback: decode field "imposition": invalid: variantId (field required), )"
      R"(pageSize (field required), sheetSize (field required), impositionMode (field required), )"
      R"(binding (field required), duplex (field required), resizeMode (field required))");

  // A repeated list is replaced, not appended to.
  auto lists = DecodeJson<Imposition>(ImpositionWith(
      R"("overlays":[{"kind":"centerMarks","svg":"a"},{"kind":"centerMarks","svg":"b"}],"overlays":[])"));
  ASSERT_TRUE(lists);
  ASSERT_TRUE(lists->overlays.has_value());
  EXPECT_TRUE(lists->overlays->empty());
}

TEST(DecodeImposeRequest, EnumerationsDecodeAnyTextAndFailAtValidation) {
  // Enumeration values are case-sensitive: "Booklet" passes decode and fails only at validation.
  auto request =
      DecodeJson<ImposeRequest>(ImposeBody(ImpositionWith(R"("impositionMode":"Booklet")")));
  ASSERT_TRUE(request) << request.error().text();
  EXPECT_EQ(request->imposition.impositionMode.value, "Booklet");
  EXPECT_EQ(testing::ValidateText(*request),
            "invalid: imposition (invalid: impositionMode (invalid value: Booklet))");
}

TEST(DecodeImposeRequest, StringsKeepInvalidUtf8Bytes) {
  // The bytes FF FE are not valid UTF-8, yet they are kept as given and pass validation.
  auto request = DecodeJson<ImposeRequest>(R"({"filepath":")" + std::string("\xff\xfe") +
                                           R"(","outputDirBase":"o",)"
                                           R"("imposition":)" +
                                           kImposition + "}");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->filepath, "\xff\xfe");
  EXPECT_EQ(testing::ValidateText(*request), "ok");
}

TEST(DecodeImposeRequest, DeepUnknownValuesStopAtTheDepthLimit) {
  const auto nested = [](std::size_t depth) {
    // Builds depth nested empty arrays under an unknown key.
    return R"({"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // The request object is one level, so 9999 arrays inside it reach the limit.
  EXPECT_EQ(DecodeText<ImposeRequest>(nested(json::kMaxDepth - 1)),
            "invalid: filepath (field required), outputDirBase (field required), imposition (field "
            "required)");
  EXPECT_EQ(DecodeText<ImposeRequest>(nested(json::kMaxDepth)),
            "decode ImposeRequest: callback: depth: maximum");
}

TEST(DecodeExportNumberedRequest, OverlaysMustBePresentButMayBeEmpty) {
  const std::string base =
      R"({"filepathOutput":"o.pdf","sheetSize":{"width":640,"height":450},"numSheetSides":2)";
  // overlays is a required list: absent fails decode, present and empty passes, and null is
  // refused where '[' is expected.
  EXPECT_EQ(DecodeText<ExportNumberedRequest>(base + "}"), "invalid: overlays (field required)");
  auto empty = DecodeJson<ExportNumberedRequest>(base + R"(,"overlays":[]})");
  ASSERT_TRUE(empty) << empty.error().text();
  ASSERT_TRUE(empty->overlays.has_value());
  EXPECT_TRUE(empty->overlays->empty());
  EXPECT_EQ(testing::ValidateText(*empty), "ok");
  EXPECT_EQ(
      DecodeText<ExportNumberedRequest>(base + R"(,"overlays":null})"),
      R"(decode ExportNumberedRequest: callback: decode field "overlays": "[" expected: unexpected byte 110 'n' at )" +
          std::to_string(base.size() + 12));
}

TEST(DecodeNumberedPages, BackgroundDefaultsToWhiteEachTime) {
  const std::string size = R"("size":{"width":210,"height":297})";
  const auto decode = [](const std::string& body) {
    auto request = DecodeJson<PdfNumberedRequest>(body);
    EXPECT_TRUE(request) << body << ": " << request.error().text();
    // A failed decode gives an unset OptString, so the value comparison also fails.
    return request ? request->numberedPages.background : OptString{};
  };
  const std::string pages = R"({"pages":3,)" + size;
  EXPECT_EQ(decode(R"({"outputDirBase":"o","numberedPages":)" + pages + "}}"),
            OptString("#ffffff"));
  // An explicit empty string is kept; the default applies only when the key is absent.
  EXPECT_EQ(decode(R"({"outputDirBase":"o","numberedPages":)" + pages + R"(,"background":""}})"),
            OptString(""));
  // The second numberedPages object has no background, so the default is applied again and the
  // earlier "#000000" is lost.
  EXPECT_EQ(decode(R"({"outputDirBase":"o","numberedPages":)" + pages +
                   R"(,"background":"#000000"},)"
                   R"("numberedPages":)" +
                   pages + "}}"),
            OptString("#ffffff"));
  const std::string null_background =
      R"({"outputDirBase":"o","numberedPages":)" + pages + R"(,"background":null}})";
  EXPECT_EQ(
      DecodeText<PdfNumberedRequest>(null_background),
      R"(decode PdfNumberedRequest: callback: decode field "numberedPages": decode NumberedPages: )"
      R"(callback: decode field "background": unexpected byte 110 'n' at )" +
          At(null_background, "null"));
}

TEST(DecodeOtherRequests, CheckOnlyShapeAndPresence) {
  // Decode checks only shape and presence, so zero, negative and empty values pass here.
  const std::pair<std::string, std::string> info_cases[] = {
      {R"({"nup":0,"variantId":""})", "ok"},
      {R"({"nup":-3,"variantId":"x"})", "ok"},
      {R"({"variantId":"x"})", "invalid: nup (field required)"},
  };
  for (const auto& [body, expected] : info_cases)
    EXPECT_EQ(DecodeText<InfoImpositionReq>(body), expected) << body;

  EXPECT_EQ(DecodeText<PageOrderingRequest>(R"({"nPages":-1,"imposition":)" + kImposition + "}"),
            "ok");
  EXPECT_EQ(DecodeText<PdfInfoRequest>(R"({"filepath":""})"), "ok");
  // Missing fields inside the nested request are reported under its field name, without "decode
  // ImposeRequest".
  EXPECT_EQ(
      DecodeText<ExportRequest>(R"({"filepathOutput":"o","imposeRequest":{}})"),
      R"(decode ExportRequest: callback: decode field "imposeRequest": invalid: filepath (field required), )"
      R"(outputDirBase (field required), imposition (field required))");
}

TEST(DecodeLists, TopLevelArraysAndScalarElements) {
  // A top-level array decodes straight into the list type. Element failures come back through the
  // array callback.
  auto info = DecodeJson<ImposedPageOrderingInfo>(
      R"([{"pageNumber":1,"isFlipped":false,"isBlank":true},{"pageNumber":2,"isFlipped":true,"isBlank":false}])");
  ASSERT_TRUE(info) << info.error().text();
  ASSERT_TRUE(info->has_value());
  ASSERT_EQ((*info)->size(), 2u);
  EXPECT_EQ((**info)[1], (ImposedPageOrderingInfoItem{2, true, false}));
  EXPECT_EQ(DecodeText<ImposedPageOrderingInfo>(R"([{"pageNumber":1}])"),
            "callback: invalid: isFlipped (field required), isBlank (field required)");

  // Integer and boolean element lists decode through a fresh element that is then moved in. The
  // absent seqKind stays unset.
  auto rule = DecodeJson<PageOrderingRule>(R"({"kind":"page","seq":[1,-3],"flips":[true,false]})");
  ASSERT_TRUE(rule) << rule.error().text();
  EXPECT_EQ(rule->seq, (List<std::int64_t>{{1, -3}}));
  EXPECT_EQ(rule->flips, (List<bool>{{true, false}}));
  EXPECT_FALSE(rule->seqKind.IsSet());
}

}  // namespace
}  // namespace imposer::api
