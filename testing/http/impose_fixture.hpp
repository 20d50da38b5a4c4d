#pragma once
// Impositions through the real server: one imposer process per test suite,
// numbered sources made by its /generate-numbered, requests sent to /impose
// and /export, and their answers decoded.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "pdf/vexlor/geometry.hpp"
#include "server/api/codec.hpp"
#include "server/api/records.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/impose_request.hpp"
#include "testing/http/imposer_process.hpp"

namespace imposer::imposer_test {

class ImposeHttp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_.emplace(ImposerProcess::Start()); }
  static void TearDownTestSuite() { server_.reset(); }

  static HttpReply Call(std::string_view path, const std::string& body) {
    return Post(server_->port(), path, body);
  }

  // A PDF of `pages` pages of `size`, each showing its number in the middle,
  // made by the service in `dir`.
  static std::string Numbered(const std::string& dir, int pages, api::Size size) {
    const HttpReply reply =
        Call("/generate-numbered",
             fmt::format(R"({{"outputDirBase":{},"numberedPages":{{"pages":{},"size":{}}}}})",
                         api::EncodeJson(dir), pages, api::EncodeJson(size)));
    EXPECT_EQ(reply.status, 200) << reply.body;
    auto info = api::DecodeJson<api::PdfInfo>(reply.body);
    return info ? info->filepath : "";
  }

  // A PDF of `pages` pages of exactly `size`, written as `name` into the test's folder.
  std::string ExactSource(const std::string& name, api::Size size, int pages = 8) const {
    testing::TestPdf pdf;
    const vexlor::Dim points = utils::ToPoints(size);
    for (int i = 0; i < pages; ++i)
      pdf.pages.push_back({.width = points.width, .height = points.height});
    return dir_.Write(name, testing::Serialise(pdf));
  }

  // A request with the layout given and the rest usual: usePdfSize, no
  // overlays, overwrite absent.
  static api::ImposeRequest Request(const std::string& source, const std::string& out_dir,
                                    std::int64_t nup, api::Size page, api::Size sheet,
                                    const char* binding = "side", const char* mode = "booklet",
                                    const char* duplex = "none") {
    return ImposeRequestOf(source, out_dir,
                           {.nup = nup,
                            .page = page,
                            .sheet = sheet,
                            .binding = binding,
                            .mode = mode,
                            .duplex = duplex});
  }

  static HttpReply Impose(const api::ImposeRequest& request) {
    return Call("/impose", api::EncodeJson(request));
  }

  static HttpReply Export(const api::ImposeRequest& request, const std::string& to) {
    return Call("/export", fmt::format(R"({{"imposeRequest":{},"filepathOutput":{}}})",
                                       api::EncodeJson(request), api::EncodeJson(to)));
  }

  // The result of an imposition that must succeed.
  static api::ImposeResult Imposed(const api::ImposeRequest& request) {
    const HttpReply reply = Impose(request);
    EXPECT_EQ(reply.status, 200) << reply.body;
    auto result = api::DecodeJson<api::ImposeResult>(reply.body);
    EXPECT_TRUE(result) << reply.body;
    return result ? *result : api::ImposeResult{};
  }

  // The error body of a request that must fail.
  static api::Error Failed(const HttpReply& reply) {
    EXPECT_EQ(reply.status, 500) << reply.body;
    auto error = api::DecodeJson<api::Error>(reply.body);
    EXPECT_TRUE(error) << reply.body;
    if (error) {
      EXPECT_EQ(error->code, 500);
    }
    return error ? *error : api::Error{};
  }

  static std::optional<ImposerProcess> server_;
  testing::TempDir dir_;
};
inline std::optional<ImposerProcess> ImposeHttp::server_;

// A file's modification time to the nanosecond; 0 when it does not exist.
inline long long ModifiedNs(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

}  // namespace imposer::imposer_test
