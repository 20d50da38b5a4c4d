// Every file of the shared corpus stepped and repeated and cut and stacked
// through the real server, 4-up and 8-up, without and with prepress: a file
// gives sound sheets of as many sides as the mode plans, or is refused with
// the error a 4-up booklet of it gets.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "pdf/vexlor/document.hpp"
#include "testing/base/corpus.hpp"
#include "testing/http/corpus_sheets.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::imposer_test {
namespace {

struct Case {
  const char* mode;
  std::int64_t nup;
  bool prepress;  // bleed 3 mm and crop marks

  std::string Name() const {
    return fmt::format("{}{}up{}", mode, nup, prepress ? "Prepress" : "");
  }
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.Name(); }
};

// A5 pages on a sheet that holds 8 of them turned, with bleed and marks.
api::ImposeRequest CorpusRequest(const std::string& source, const std::string& out_dir,
                                 const Case& c) {
  api::ImposeRequest request = ImposeRequestOf(
      source, out_dir,
      {.nup = c.nup, .page = {148, 210}, .sheet = {480, 680}, .mode = c.mode, .duplex = "long"});
  if (c.prepress)
    request.imposition.prepress =
        api::Prepress{.bleed = 3.0, .marks = api::PrepressMarks{.crop = true}};
  return request;
}

// Sheet sides a double-sided job of `pages` pages takes: a sheet for every
// two pages stepped and repeated; cut and stacked, the records (two pages
// each) spread over the cells, every sheet holding one record a cell.
std::int64_t PlannedSides(const Case& c, std::int64_t pages) {
  const std::int64_t records = (pages + 1) / 2;
  const std::int64_t sheets =
      std::string_view(c.mode) == "stepAndRepeat" ? records : (records + c.nup - 1) / c.nup;
  return 2 * sheets;
}

class RepeatCorpusHttp : public ImposeHttp, public ::testing::WithParamInterface<Case> {};

TEST_P(RepeatCorpusHttp, EveryFileImposesOrFailsAsABooklet) {
  const Case& c = GetParam();
  const auto manifest = testing::LoadManifest();
  int imposed = 0, refused = 0;
  for (const testing::CorpusEntry& entry : manifest) {
    SCOPED_TRACE(entry.file);
    const auto source = testing::ReadPath(entry.path());
    const api::ImposeRequest request = CorpusRequest(entry.path(), dir_ / "out", c);
    const HttpReply reply = Impose(request);
    if (reply.status != 200) {
      ++refused;
      const api::Error error = Failed(reply);
      api::ImposeRequest booklet = request;
      booklet.imposition.nup = 4;
      booklet.imposition.impositionMode = api::ImpositionMode::Of("booklet");
      const HttpReply as_booklet = Impose(booklet);
      ASSERT_NE(as_booklet.status, 200) << "imposes as a booklet; repeated: " << error.message;
      const api::Error expected = Failed(as_booklet);
      EXPECT_EQ(error.kind, expected.kind) << error.message;
      EXPECT_EQ(error.message, expected.message);
      continue;
    }
    ++imposed;
    EXPECT_TRUE(source.has_value()) << "an unreadable file imposed";
    const auto result = api::DecodeJson<api::ImposeResult>(reply.body);
    ASSERT_TRUE(result) << reply.body;
    if (source) {
      EXPECT_EQ(result->sheets.numberPages, PlannedSides(c, source->PageCount()));
    }
    ExpectSoundSheets(entry, *result);
  }
  EXPECT_GT(imposed, 30);
  EXPECT_GT(refused, 3);
  EXPECT_TRUE(server_->Running());
}

// Each mode at each count, once plain and once with prepress.
INSTANTIATE_TEST_SUITE_P(Modes, RepeatCorpusHttp,
                         ::testing::Values(Case{"stepAndRepeat", 4, false},
                                           Case{"stepAndRepeat", 8, true},
                                           Case{"cutAndStack", 8, false},
                                           Case{"cutAndStack", 4, true}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace imposer::imposer_test
