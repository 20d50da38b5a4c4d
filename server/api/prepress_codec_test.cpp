// The prepress settings of an imposition as a request brings them: decoded,
// ranges checked, and the rule tying creep to booklet mode.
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

// Builds an /impose body whose imposition carries `"prepress":` followed by `prepress` verbatim,
// in `mode`. The default is booklet, so creep is accepted unless a case names another mode.
std::string WithPrepress(std::string_view prepress, std::string_view mode = "booklet") {
  return ImposeBody(
      InMode(ImpositionWith(std::string(R"("prepress":)") + std::string(prepress)), mode));
}

// The text of a value that fails in `prepress` at byte `bad` of the body.
std::string DecodeFailure(const std::string& body, std::string_view path, std::string_view bad) {
  // The decoder's text ends with the first byte of the bad value, as a number and as a character,
  // then its offset. body.find(bad) gives that offset only because the bad text first occurs where
  // decoding fails. For `"3"` this is byte 34, '"', at the opening quote.
  return fmt::format(
      "decode ImposeRequest: callback: decode field \"imposition\": decode Imposition: "
      "callback: decode field \"prepress\": {}unexpected byte {} '{}' at {}",
      path, static_cast<int>(bad[0]), bad[0], body.find(bad));
}

TEST(PrepressSettings, DecodeWithTheirDefaults) {
  auto bare = DecodeJson<ImposeRequest>(ImposeBody());
  ASSERT_TRUE(bare);
  // With no prepress key the optional stays unset, which is not the same as the empty object
  // decoded next.
  EXPECT_FALSE(bare->imposition.prepress.IsSet());

  auto empty = DecodeJson<ImposeRequest>(WithPrepress("{}"));
  ASSERT_TRUE(empty);
  ASSERT_TRUE(empty->imposition.prepress.IsSet());
  // `{}` sets prepress with every one of its own fields unset, so it equals a default Prepress.
  EXPECT_EQ(empty->imposition.prepress.value, Prepress{});

  auto full = DecodeJson<ImposeRequest>(WithPrepress(
      R"({"bleed":3,"creep":0.5,"marks":{"crop":true,"fold":false,"registration":true}})"));
  ASSERT_TRUE(full);
  const Prepress& p = full->imposition.prepress.value;
  EXPECT_EQ(p.bleed, Opt<double>(3));
  EXPECT_EQ(p.creep, Opt<double>(0.5));
  EXPECT_EQ(p.marks.value.crop, OptBool(true));
  EXPECT_EQ(p.marks.value.fold, OptBool(false));
  EXPECT_EQ(p.marks.value.registration, OptBool(true));
  // slug was not sent, so it stays unset while the marks beside it were decoded.
  EXPECT_FALSE(p.marks.value.slug.IsSet());
  EXPECT_TRUE(Validate(*full));
}

TEST(PrepressSettings, RangesAndKindsWithTheirTexts) {
  // Range failures are validation errors nested by key, each float shown with six decimals. Values
  // of the wrong kind fail earlier, in decoding, and carry the decoder's path instead.
  const std::string in_prepress = "invalid: imposition (invalid: prepress (invalid: ";
  struct Case {
    std::string body;
    std::string want;
  };
  // Kept in variables because DecodeFailure needs the very same body to find the bad byte's
  // offset.
  const std::string quoted = WithPrepress(R"({"bleed":"3"})");
  const std::string mark_text = WithPrepress(R"({"marks":{"crop":"yes"}})");
  // A null mark fails decoding instead of leaving the mark unset. A null prepress fails the same
  // way.
  const std::string mark_null = WithPrepress(R"({"marks":{"slug":null}})");
  const std::string not_object = WithPrepress("true");
  const std::string null_prepress = WithPrepress("null");
  // 1e999 overflows a double, so it fails in decoding, and its expected text is taken from
  // DecodeJson<double> itself instead of being written out. When two fields fail, both are
  // reported, comma separated, in row order.
  const Case cases[] = {
      {WithPrepress(R"({"bleed":0,"creep":0})"), "ok"},
      {WithPrepress(R"({"bleed":20,"creep":5})"), "ok"},
      {WithPrepress(R"({"bleed":-0.5})"),
       in_prepress + "bleed (float: value -0.500000 less than 0.000000)))"},
      {WithPrepress(R"({"bleed":20.01})"),
       in_prepress + "bleed (float: value 20.010000 greater than 20.000000)))"},
      {WithPrepress(R"({"creep":-1})"),
       in_prepress + "creep (float: value -1.000000 less than 0.000000)))"},
      {WithPrepress(R"({"creep":5.5})"),
       in_prepress + "creep (float: value 5.500000 greater than 5.000000)))"},
      {WithPrepress(R"({"bleed":1e999})"),
       "decode ImposeRequest: callback: decode field \"imposition\": decode Imposition: "
       "callback: decode field \"prepress\": decode Prepress: callback: decode field \"bleed\": " +
           DecodeJson<double>("1e999").error().text()},
      {WithPrepress(R"({"bleed":21,"creep":-1})"),
       in_prepress + "bleed (float: value 21.000000 greater than 20.000000), creep (float: value "
                     "-1.000000 less than 0.000000)))"},
      {quoted,
       DecodeFailure(quoted, "decode Prepress: callback: decode field \"bleed\": ", "\"3\"")},
      {mark_text,
       DecodeFailure(mark_text,
                     "decode Prepress: callback: decode field \"marks\": decode PrepressMarks: "
                     "callback: decode field \"crop\": ",
                     "\"yes\"")},
      {mark_null,
       DecodeFailure(mark_null,
                     "decode Prepress: callback: decode field \"marks\": decode PrepressMarks: "
                     "callback: decode field \"slug\": ",
                     "null")},
      {not_object, DecodeFailure(not_object, "decode Prepress: \"{\" expected: ", "true")},
      {null_prepress, DecodeFailure(null_prepress, "decode Prepress: \"{\" expected: ", "null")},
  };
  // A body that decodes and validates is expected as "ok"; a failing one is expected as its error
  // text.
  for (const Case& c : cases) EXPECT_EQ(DecodeAndValidate(c.body), c.want) << c.body;
}

TEST(PrepressSettings, CreepIsForBookletsOnly) {
  // Creep above 0 is expected to fail outside booklet mode, in perfect and cutAndStack alike,
  // while creep 0 and bleed alone pass in perfect. The text sits under prepress then creep and
  // names the mode that was sent.
  const std::string creep_in_perfect =
      "invalid: imposition (invalid: prepress (invalid: creep (value 1.000000 needs "
      "impositionMode booklet, not perfect)))";
  struct Case {
    std::string body;
    std::string want;
  };
  const Case cases[] = {
      {WithPrepress(R"({"creep":1})", "perfect"), creep_in_perfect},
      {WithPrepress(R"({"creep":0.5})", "cutAndStack"),
       "invalid: imposition (invalid: prepress (invalid: creep (value 0.500000 needs "
       "impositionMode booklet, not cutAndStack)))"},
      {WithPrepress(R"({"creep":1})"), "ok"},
      {WithPrepress(R"({"creep":0,"bleed":3})", "perfect"), "ok"},
      {WithPrepress(R"({"bleed":3})", "perfect"), "ok"},
      // The rule between fields waits for each field to be valid on its own.
      {WithPrepress(R"({"creep":1,"bleed":30})", "perfect"),
       "invalid: imposition (invalid: prepress (invalid: bleed (float: value 30.000000 greater "
       "than 20.000000)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeAndValidate(c.body), c.want) << c.body;
}

// The press's settings, in every mode: the gripper's and the back offset's
// ranges, and backs moved only where they have a plate of their own.
TEST(PrepressSettings, PressSettingsInEveryMode) {
  const std::string in_prepress = "invalid: imposition (invalid: prepress (invalid: ";
  // Builds a stepAndRepeat body carrying both prepress and sheetWork, because whether a backOffset
  // is accepted depends on the sheet work.
  const auto worked = [](std::string_view prepress, std::string_view work) {
    return ImposeBody(
        InMode(ImpositionWith(fmt::format(R"("prepress":{},"sheetWork":"{}")", prepress, work)),
               "stepAndRepeat"));
  };
  struct Case {
    std::string body;
    std::string want;
  };
  // The ranges include their ends: backOffset 5 and -5 pass, while 5.1 and gripper 100.5 fail. A
  // backOffset without y fails in decoding, as a missing required field, not in validation.
  // workAndTurn refuses any backOffset.
  const Case cases[] = {
      {WithPrepress(R"({"gripper":0})"), "ok"},
      {WithPrepress(R"({"gripper":12,"bleed":3})", "stepAndRepeat"), "ok"},
      {WithPrepress(R"({"gripper":10,"marks":{"colourBar":true,"collating":true}})", "perfect"),
       "ok"},
      {WithPrepress(R"({"gripper":100.5})"),
       in_prepress + "gripper (float: value 100.500000 greater than 100.000000)))"},
      {WithPrepress(R"({"backOffset":{"x":0.3,"y":-0.2}})"), "ok"},
      {WithPrepress(R"({"backOffset":{"x":5,"y":-5}})"), "ok"},
      {WithPrepress(R"({"backOffset":{"x":5.1,"y":0}})"),
       in_prepress + "backOffset (invalid: x (float: value 5.100000 greater than 5.000000))))"},
      {WithPrepress(R"({"backOffset":{"x":0}})"),
       "decode ImposeRequest: callback: decode field \"imposition\": decode Imposition: "
       "callback: decode field \"prepress\": decode Prepress: callback: decode field "
       "\"backOffset\": invalid: y (field required)"},
      {worked(R"({"backOffset":{"x":1,"y":0}})", "sheetwise"), "ok"},
      {worked(R"({"backOffset":{"x":1,"y":0}})", "workAndTurn"),
       in_prepress + "backOffset (\"workAndTurn\" prints front and back from one plate: only "
                     "sheetwise moves the backs)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeAndValidate(c.body), c.want) << c.body;
  // InfoImpositionReq takes the same Prepress record, so gripper and marks validate there too in
  // stepAndRepeat.
  EXPECT_EQ(DecodeAndValidate<InfoImpositionReq>(
                R"({"nup":4,"variantId":"","impositionMode":"stepAndRepeat",)"
                R"("pageSize":{"width":85,"height":55},"sheetSize":{"width":320,"height":450},)"
                R"("prepress":{"gripper":5,"marks":{"colourBar":true}}})"),
            "ok");
}

TEST(PrepressSettings, EncodeAsTheyWereGiven) {
  Imposition imposition;
  // An unset prepress writes no key at all.
  EXPECT_EQ(EncodeJson(imposition).find("prepress"), std::string::npos);
  Prepress prepress;
  prepress.bleed = 3.0;
  prepress.marks = PrepressMarks{.crop = true};
  // Only the fields that are set are written, in row order, and 3.0 is written as 3.
  EXPECT_EQ(EncodeJson(prepress), R"({"bleed":3,"marks":{"crop":true}})");
}

}  // namespace
}  // namespace imposer::api
