// Impositions with prepress settings through the real server: what the
// answers report and what a request or a sheet that cannot hold them gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "testing/http/impose_fixture.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;

constexpr api::Size kA4{210, 297};
constexpr api::Size kA5{148, 210};

using PrepressHttp = ImposeHttp;

TEST_F(PrepressHttp, TheImposedSizeGrowsByTheGapsAtCutsAndTheOuterBleed) {
  const std::string source = Numbered(dir_ / "src", 16, kA4);
  struct Case {
    std::int64_t nup;
    double bleed;
    double more_across, more_down;  // mm beyond the side without prepress
  };
  // Bound at the long edge: 2-up folds its one line; 4-up folds between the
  // columns and cuts between the rows; 8-up cuts between the columns and
  // after the second row, folding the other rows.
  const Case cases[] = {
      {2, 3, 6, 6}, {4, 3, 6, 12}, {8, 3, 12, 12}, {8, 0, 0, 0}, {4, 20, 40, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.nup << "-up, bleed " << c.bleed);
    api::ImposeRequest request = Request(source, dir_ / "out", c.nup, kA4, {1400, 1400});
    const api::ImposeResult plain = Imposed(request);
    request.imposition.prepress = api::Prepress{.bleed = c.bleed};
    const api::ImposeResult grown = Imposed(request);
    EXPECT_EQ(grown.imposed.size, (api::Size{plain.imposed.size.width + c.more_across,
                                             plain.imposed.size.height + c.more_down}));
    EXPECT_EQ(grown.pages.size, (api::Size{kA4.width + 2 * c.bleed, kA4.height + 2 * c.bleed}));
    EXPECT_EQ(grown.sheets.size, plain.sheets.size);
    EXPECT_EQ(grown.imposed.numberPages, plain.imposed.numberPages);
    EXPECT_NE(grown.imposed.filepath, plain.imposed.filepath);
  }
}

TEST_F(PrepressHttp, ASheetTooSmallForTheMarksIsRefusedBeforeAnyFileIsMade) {
  const std::string source = Numbered(dir_ / "src", 8, kA5);
  // 4-up A5 with 3 mm of bleed is 302 x 432 mm: 5 mm all round leaves no room
  // for the crop marks, which begin 3 mm beyond the trim and are 5 mm long.
  api::ImposeRequest request = Request(source, dir_ / "marked", 4, kA5, {312, 442});
  request.imposition.prepress = api::Prepress{
      .bleed = 3.0,
      .marks = api::PrepressMarks{.crop = true, .fold = true, .registration = true, .slug = true}};
  const api::Error refused = Failed(Impose(request));
  EXPECT_EQ(refused.message,
            "validation: imposed area with marks must fit on the sheet. needed:312.2x448.0, "
            "sheet:312.0x442.0mm, no room for the crop marks");
  EXPECT_FALSE(refused.kind.IsSet());
  EXPECT_FALSE(fs::exists(dir_ / "marked"));

  // A sheet of exactly the size printed as needed holds the marks.
  api::Size needed;
  ASSERT_EQ(std::sscanf(refused.message.c_str(),
                        "validation: imposed area with marks must fit on the sheet. "
                        "needed:%lfx%lf,",
                        &needed.width, &needed.height),
            2)
      << refused.message;
  api::ImposeRequest on_needed = request;
  on_needed.imposition.sheetSize = needed;
  EXPECT_EQ(Imposed(on_needed).sheets.size, needed);

  // The side alone fits; a side grown past the sheet gets the plain size check.
  request.imposition.prepress.value.marks.Reset();
  EXPECT_EQ(Imposed(request).imposed.size, (api::Size{302, 432}));
  request.imposition.sheetSize = {320, 450};
  request.imposition.prepress.value.bleed = 10.0;
  EXPECT_EQ(Failed(Impose(request)).message,
            "validation: imposed size must be less than sheet size. imposed:316.0x460.0, "
            "sheet:320.0x450.0mm");
}

TEST_F(PrepressHttp, BadSettingsAreRefusedWithTheDecodersTexts) {
  const std::string source = Numbered(dir_ / "src", 8, kA5);
  const std::string prefix = "operation Impose: decode request: ";
  struct Case {
    const char* name;
    const char* mode;
    api::Prepress prepress;
    std::string want;
  };
  const Case cases[] = {
      {"bleed beyond 20 mm",
       "booklet",
       {.bleed = 25.0},
       "validate: invalid: imposition (invalid: prepress (invalid: bleed (float: value 25.000000 "
       "greater than 20.000000)))"},
      {"negative creep",
       "booklet",
       {.creep = -1.0},
       "validate: invalid: imposition (invalid: prepress (invalid: creep (float: value -1.000000 "
       "less than 0.000000)))"},
      {"creep in perfect mode",
       "perfect",
       {.creep = 1.0},
       "validate: invalid: imposition (invalid: prepress (invalid: creep (value 1.000000 needs "
       "impositionMode booklet, not perfect)))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api::ImposeRequest request = Request(source, dir_ / "out", 4, kA5, {320, 450}, "side", c.mode);
    request.imposition.prepress = c.prepress;
    const HttpReply reply = Impose(request);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, R"({"error_message":)" + api::EncodeJson(prefix + c.want) + "}");
  }
  EXPECT_FALSE(fs::exists(dir_ / "out"));

  // A mistyped value stops decoding at once.
  const std::string body = api::EncodeJson(Request(source, dir_ / "out", 4, kA5, {320, 450}));
  const std::string mistyped =
      body.substr(0, body.size() - 2) + R"(,"prepress":{"marks":{"crop":1}}}})";
  const HttpReply reply = Call("/impose", mistyped);
  EXPECT_EQ(reply.status, 400);
  EXPECT_NE(
      reply.body.find("decode field \\\"prepress\\\": decode Prepress: callback: decode field "
                      "\\\"marks\\\": decode PrepressMarks: callback: decode field "
                      "\\\"crop\\\": unexpected byte 49 '1' at "),
      std::string::npos)
      << reply.body;
}

}  // namespace
}  // namespace imposer::imposer_test
