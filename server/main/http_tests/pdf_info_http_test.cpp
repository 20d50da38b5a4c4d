// PdfInfo through the real server: POST /info.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pdf/vexlor/geometry.hpp"
#include "server/api/codec.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/imposer_process.hpp"

namespace {

// Every test in the suite talks to one shared server process, while each test gets its own
// temporary directory in dir_.
class PdfInfoHttp : public ::testing::Test {
 protected:
  // The server is started once before the suite's first test and dropped after its last; the
  // optional lets the static member stay empty outside that span.
  static void SetUpTestSuite() { server_.emplace(imposer::imposer_test::ImposerProcess::Start()); }
  static void TearDownTestSuite() { server_.reset(); }

  // Posts {"filepath": ...} to /info, with the path JSON-encoded so that any quote or backslash in
  // it is escaped.
  static imposer::imposer_test::HttpReply Info(const std::string& path) {
    return imposer::imposer_test::Post(
        server_->port(), "/info",
        fmt::format(R"({{"filepath":{}}})", imposer::api::EncodeJson(path)));
  }

  // The error body of a failed request.
  static imposer::api::Error FailedWith(const std::string& path) {
    // The checks here are non-fatal EXPECTs: a wrong status or code is recorded and the error is
    // still returned for the caller's own checks.
    const imposer::imposer_test::HttpReply reply = Info(path);
    EXPECT_EQ(reply.status, 500) << reply.body;
    auto error = imposer::api::DecodeJson<imposer::api::Error>(reply.body);
    EXPECT_TRUE(error) << reply.body;
    EXPECT_EQ(error->code, 500);
    return *error;
  }

  // The success counterpart of FailedWith: status 200 and a body that decodes as the basic record.
  static imposer::api::PdfInfoBasic Succeeded(const std::string& path) {
    const imposer::imposer_test::HttpReply reply = Info(path);
    EXPECT_EQ(reply.status, 200) << reply.body;
    auto info = imposer::api::DecodeJson<imposer::api::PdfInfoBasic>(reply.body);
    EXPECT_TRUE(info) << reply.body;
    return *info;
  }

  static std::optional<imposer::imposer_test::ImposerProcess> server_;
  imposer::testing::TempDir dir_;
};
// The static member needs this one definition outside the class.
std::optional<imposer::imposer_test::ImposerProcess> PdfInfoHttp::server_;

TEST_F(PdfInfoHttp, EmptyFileIsKindFileIsEmpty) {
  // A zero-byte file is told apart from a malformed one: it gets its own kind, fileIsEmpty.
  const imposer::api::Error error = FailedWith(dir_.Write("empty.pdf", ""));
  EXPECT_EQ(error.message, "file is empty");
  EXPECT_EQ(error.kind, imposer::api::OptErrorKind(imposer::api::ErrorKind("fileIsEmpty")));
}

TEST_F(PdfInfoHttp, TextFileIsKindNotPdfFile) {
  const imposer::api::Error error = FailedWith(dir_.Write("notes.pdf", "not even a pdf file\n"));
  EXPECT_EQ(error.message, "not a pdf file: vexlor: no header version available");
  EXPECT_EQ(error.kind, imposer::api::OptErrorKind(imposer::api::ErrorKind("notPdfFile")));
}

// The body is compared as exact JSON text: it holds only code and message, with no kind key, and
// the temporary path appears in it unescaped.
TEST_F(PdfInfoHttp, MissingFileHasNoKind) {
  const std::string path = dir_ / "missing.pdf";
  const imposer::imposer_test::HttpReply reply = Info(path);
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body,
            fmt::format(R"({{"code":500,"message":"open {}: no such file or directory"}})", path));
}

TEST_F(PdfInfoHttp, A4PagesGiveTheBasicFacts) {
  const imposer::testing::TestPage a4{.width = imposer::vexlor::MmToPoints(210),
                                      .height = imposer::vexlor::MmToPoints(297)};
  // The producer is written as a PDF literal string in parentheses; the reply gives it back
  // without them.
  const std::string bytes =
      imposer::testing::Serialise({.pages = {a4, a4}, .producer = "(Writer)"});
  const std::string path = dir_.Write("a4.pdf", bytes);

  const imposer::imposer_test::HttpReply reply = Info(path);
  ASSERT_EQ(reply.status, 200) << reply.body;
  // The basic record only: no path, rotation or page list, and no unset flags.
  for (const char* key :
       {"filepath", "pagesInfo", "rotationDegrees", "hasMultiSizes", "hasMultiRotations"})
    EXPECT_EQ(reply.body.find(key), std::string::npos) << key << " in " << reply.body;

  const imposer::api::PdfInfoBasic info = Succeeded(path);
  EXPECT_EQ(info.numberPages, 2);
  // Page sizes go in as points and come back in millimetres, so a tolerance absorbs rounding from
  // the round trip.
  EXPECT_NEAR(info.size.width, 210, 1e-9);
  EXPECT_NEAR(info.size.height, 297, 1e-9);
  // fileSize is the byte count of the serialised file exactly.
  EXPECT_EQ(info.fileSize, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(info.version, "1.4");
  EXPECT_EQ(info.producer, "Writer");
}

TEST_F(PdfInfoHttp, CorpusFiles) {
  for (const char* file : {"pdf20-simple.pdf", "pdf20-catalog-version-over-1.7-header.pdf"})
    EXPECT_EQ(Succeeded(imposer::testing::CorpusFile(file)).version, "2.0") << file;

  const imposer::api::PdfInfoBasic mixed =
      Succeeded(imposer::testing::CorpusFile("mixed-sizes-openoffice.pdf"));
  EXPECT_EQ(mixed.numberPages, 3);
  EXPECT_EQ(mixed.hasMultiSizes, imposer::api::OptBool(true));

  // An encrypted file fails with the reader's message but, unlike empty or non-PDF files, with no
  // kind set.
  const imposer::api::Error locked =
      FailedWith(imposer::testing::CorpusFile("encrypted-user-password-required.pdf"));
  EXPECT_EQ(locked.message, "vexlor: password required to open encrypted file");
  EXPECT_FALSE(locked.kind.set);
}

}  // namespace
