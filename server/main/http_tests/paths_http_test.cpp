// Paths as clients send them, over the wire: a path holding a NUL byte is
// refused before anything is read or written, and a path whose bytes are not
// UTF-8 still gets an answer that is valid UTF-8.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "server/api/codec.hpp"
#include "server/api/utf8.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/imposer_process.hpp"

namespace {

namespace fs = std::filesystem;
using imposer::api::EncodeJson;
using imposer::imposer_test::HttpReply;
using namespace std::string_literals;

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const imposer::api::utf8::Rune rune = imposer::api::utf8::Decode(text, at);
    if (!rune.valid()) return false;
    at += rune.size;
  }
  return true;
}

class PathsHttp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_.emplace(imposer::imposer_test::ImposerProcess::Start()); }
  static void TearDownTestSuite() { server_.reset(); }

  static HttpReply Post(std::string_view path, const std::string& body) {
    return imposer::imposer_test::Post(server_->port(), path, body);
  }

  // A JSON string of `path`'s bytes as they are (EncodeJson would write
  // U+FFFD for bytes that are not UTF-8); temporary paths need no escapes.
  static std::string RawJsonString(const std::string& path) { return '"' + path + '"'; }

  static HttpReply Generate(const std::string& dir) {
    return Post("/generate-numbered",
                fmt::format(R"({{"outputDirBase":{},"numberedPages":{{"pages":2,)"
                            R"("size":{{"width":210,"height":297}}}}}})",
                            RawJsonString(dir)));
  }

  static std::optional<imposer::imposer_test::ImposerProcess> server_;
  imposer::testing::TempDir dir_;
};
std::optional<imposer::imposer_test::ImposerProcess> PathsHttp::server_;

TEST_F(PathsHttp, APathHoldingANulByteIsRefusedBeforeAnythingIsReadOrWritten) {
  const HttpReply source = Generate(dir_ / "source");
  ASSERT_EQ(source.status, 200) << source.body;
  const std::string pdf = imposer::api::DecodeJson<imposer::api::PdfInfo>(source.body)->filepath;

  struct Case {
    std::string operation;
    std::string body;
    std::string message;
    std::string not_made;  // a path the operation would have made
  };
  const std::string out = dir_ / "out.pdf";
  const Case cases[] = {
      {"/info", fmt::format(R"({{"filepath":{}}})", EncodeJson(pdf + "\0.txt"s)),
       fmt::format("operation PdfInfo: decode request: validate: invalid: filepath (path: NUL "
                   "byte at offset {} not allowed)",
                   pdf.size()),
       ""},
      {"/export-numbered",
       fmt::format(R"({{"filepathOutput":{},"sheetSize":{{"width":210,"height":297}},)"
                   R"("numSheetSides":1,"overlays":[]}})",
                   EncodeJson(out + "\0.txt"s)),
       fmt::format("operation ExportNumbered: decode request: validate: invalid: filepathOutput "
                   "(path: NUL byte at offset {} not allowed)",
                   out.size()),
       out},
      {"/generate-numbered",
       fmt::format(R"({{"outputDirBase":{},"numberedPages":{{"pages":1,)"
                   R"("size":{{"width":210,"height":297}}}}}})",
                   EncodeJson(dir_ / "made\0"s)),
       fmt::format("operation GenerateNumbered: decode request: validate: invalid: outputDirBase "
                   "(path: NUL byte at offset {} not allowed)",
                   (dir_ / "made").size()),
       dir_ / "made"},
  };
  for (const Case& c : cases) {
    const HttpReply reply = Post(c.operation, c.body);
    EXPECT_EQ(reply.status, 400) << c.operation;
    EXPECT_EQ(reply.body, R"({"error_message":)" + EncodeJson(c.message) + "}");
    if (!c.not_made.empty()) {
      EXPECT_FALSE(fs::exists(c.not_made)) << c.not_made;
    }
  }
}

TEST_F(PathsHttp, AnswersAreValidUtf8WhateverBytesAPathHolds) {
  // The folder is made under its own bytes; the answer names it with U+FFFD.
  const std::string dir = dir_ / "made-\xff\xfe";
  const HttpReply made = Generate(dir);
  EXPECT_EQ(made.status, 200) << made.body;
  EXPECT_TRUE(IsValidUtf8(made.body)) << made.body;
  const auto info = imposer::api::DecodeJson<imposer::api::PdfInfo>(made.body);
  ASSERT_TRUE(info) << made.body;
  EXPECT_TRUE(info->filepath.starts_with(dir_ / "made-\uFFFD\uFFFD/")) << info->filepath;
  EXPECT_TRUE(fs::is_directory(dir));

  // Error texts that quote the path too.
  const HttpReply missing =
      Post("/info", fmt::format(R"({{"filepath":{}}})", RawJsonString(dir_ / "missing-\xe9.pdf")));
  EXPECT_NE(missing.status, 200);
  EXPECT_TRUE(IsValidUtf8(missing.body)) << missing.body;
  EXPECT_NE(missing.body.find("missing-\uFFFD.pdf"), std::string::npos) << missing.body;
}

}  // namespace
