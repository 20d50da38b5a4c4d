// Every file of the shared corpus imposed 4-up as a booklet through the real
// server, without and with prepress: readable files give sound sheets, the
// others clear errors, and the server keeps running.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "pdf/vexlor/document.hpp"
#include "testing/base/corpus.hpp"
#include "testing/http/corpus_sheets.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::imposer_test {
namespace {

api::ImposeRequest CorpusRequest(const std::string& source, const std::string& out_dir,
                                 api::Size sheet) {
  return ImposeRequestOf(source, out_dir,
                         {.nup = 4,
                          .page = {210, 297},
                          .sheet = sheet,
                          .binding = "side",
                          .mode = "booklet",
                          .duplex = "long"});
}

TEST_F(ImposeHttp, EveryCorpusFileImposesOrFailsClearly) {
  int imposed = 0, refused = 0;
  for (const testing::CorpusEntry& entry : testing::LoadManifest()) {
    SCOPED_TRACE(entry.file);
    const HttpReply reply = Impose(CorpusRequest(entry.path(), dir_ / "out", {450, 640}));
    const bool readable = testing::ReadPath(entry.path()).has_value();
    const bool version2 = entry.header_version == "2.0" || entry.catalog_version == "2.0";
    if (reply.status != 200) {
      const api::Error error = Failed(reply);
      ++refused;
      if (readable) {
        // Only a PDF 2.0 source that has to be resized is refused.
        EXPECT_TRUE(version2) << error.message;
        EXPECT_EQ(error.kind, api::OptErrorKind(api::ErrorKind::Of("unsupportedPdfV2")))
            << error.message;
      } else {
        EXPECT_EQ(error.message.rfind("pdf info: ", 0), 0u) << error.message;
        EXPECT_GT(error.message.size(), std::string("pdf info: ").size());
        EXPECT_TRUE(error.kind.IsSet()) << error.message;
      }
      continue;
    }
    EXPECT_TRUE(readable) << "an unreadable file imposed";
    const auto result = api::DecodeJson<api::ImposeResult>(reply.body);
    ASSERT_TRUE(result) << reply.body;
    ++imposed;
    ExpectSoundSheets(entry, *result);
  }
  EXPECT_GT(imposed, 30);
  EXPECT_GT(refused, 3);
  EXPECT_TRUE(server_->Running());
}

// With bleed and every mark, on a sheet that holds them: a file imposes into
// sound sheets, or is refused with the error it gets without prepress.
TEST_F(ImposeHttp, EveryCorpusFileImposesWithPrepressOrFailsAsWithout) {
  int imposed = 0, refused = 0;
  for (const testing::CorpusEntry& entry : testing::LoadManifest()) {
    SCOPED_TRACE(entry.file);
    api::ImposeRequest request = CorpusRequest(entry.path(), dir_ / "out", {480, 680});
    request.imposition.prepress =
        api::Prepress{.bleed = 3.0,
                      .marks = api::PrepressMarks{
                          .crop = true, .fold = true, .registration = true, .slug = true}};
    const HttpReply reply = Impose(request);
    if (reply.status != 200) {
      const api::Error error = Failed(reply);
      ++refused;
      request.imposition.prepress.Reset();
      const HttpReply plain = Impose(request);
      ASSERT_NE(plain.status, 200) << "imposes without prepress; with it: " << error.message;
      const api::Error without = Failed(plain);
      EXPECT_EQ(error.kind, without.kind) << error.message;
      // A PDF 2.0 source is refused by the first stage that resizes it: with
      // bleed that is the pages file, where it was the sheets before.
      if (error.kind == api::OptErrorKind(api::ErrorKind::Of("unsupportedPdfV2"))) {
        EXPECT_EQ(error.message,
                  "make pages: could not reisze original pdf onto pages: vexlor: "
                  "PDF 2.0 unsupported for this operation");
      } else {
        EXPECT_EQ(error.message, without.message);
      }
      continue;
    }
    const auto result = api::DecodeJson<api::ImposeResult>(reply.body);
    ASSERT_TRUE(result) << reply.body;
    ++imposed;
    ExpectSoundSheets(entry, *result);
  }
  EXPECT_GT(imposed, 30);
  EXPECT_GT(refused, 3);
  EXPECT_TRUE(server_->Running());
}

}  // namespace
}  // namespace imposer::imposer_test
