// What the source pages' content becomes through the real server: content
// split over several streams reads as the page reads it, and content that
// many pages share stays one copy in the imposed and sheets files.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/base/command.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;
using testing::WordsOf;

const api::Size kA4{210, 297};
const api::Size kSheet{450, 640};
// The document shrunk onto its pages, so the pages file is made by resizing.
const api::Size kResized{190, 270};

// How many times each word occurs on each page of a PDF.
std::vector<std::map<std::string, int>> WordCounts(const std::string& path) {
  std::vector<std::map<std::string, int>> pages;
  for (const auto& page : WordsOf(path)) {
    auto& counts = pages.emplace_back();
    for (const auto& word : page.words) ++counts[word.text];
  }
  return pages;
}

using PageContentHttp = ImposeHttp;

// Each page's content is an array of streams that end in an operator and
// begin with a number: "... re f" then "1 0 0 rg ...", "... Tf" then "100 ...".
TEST_F(PageContentHttp, ContentStreamsOfAnArrayJoinAsSeparateTokens) {
  testing::TestPdf pdf;
  pdf.pages_extra = fmt::format("/Resources {}", testing::kHelveticaResources);
  for (int page = 1; page <= 8; ++page)
    pdf.pages.push_back({.width = vexlor::MmToPoints(kA4.width),
                         .height = vexlor::MmToPoints(kA4.height),
                         .content = {"0 0 1 rg 20 20 100 100 re f", "1 0 0 rg BT /F1 24 Tf",
                                     fmt::format("100 400 Td (Split{}) Tj ET", page)},
                         .contents = page % 2 ? testing::ContentsForm::DirectArray
                                              : testing::ContentsForm::RefToArray});
  const std::string source = dir_.Write("split.pdf", testing::Serialise(pdf));

  for (bool resized : {false, true}) {
    SCOPED_TRACE(resized ? "resized pages" : "the source as pages");
    api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, kSheet);
    if (resized) request.imposition.docOnPageSize = kResized;
    const api::ImposeResult result = Imposed(request);
    for (const std::string& path : {result.imposed.filepath, result.sheets.filepath}) {
      const auto pages = WordCounts(path);
      ASSERT_EQ(pages.size(), 2u) << path;
      int shown = 0;
      for (const auto& counts : pages)
        for (int page = 1; page <= 8; ++page) shown += counts.count(fmt::format("Split{}", page));
      EXPECT_EQ(shown, 8) << path;
      EXPECT_EQ(testing::QpdfCheckProblems(path), "") << path;
    }
  }
}

// A one-page PDF whose content and resources are objects of their own: a word
// and a few hundred lines, so that each copy of the content costs a few KB.
std::string OnePageSource() {
  std::string content = "BT /F1 24 Tf 100 700 Td (SHARED) Tj ET\n0.5 w\n";
  unsigned state = 12345;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) / 65536u % 500u + 40u; };
  for (int line = 0; line < 300; ++line)
    content += fmt::format("{} {} m {} {} l S\n", next(), next(), next(), next());
  return testing::SerialiseObjects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Resources 5 0 R "
      "/Contents 4 0 R >>",
      fmt::format("<< /Length {} >>\nstream\n{}\nendstream", content.size(), content),
      testing::kHelveticaResources,
  });
}

// 2000 pages, all of them the one page of OnePageSource: QPDF makes each a
// page object of its own that names the same content stream and resources.
TEST_F(PageContentHttp, PagesSharingContentShareItInTheOutputs) {
  constexpr int kPages = 2000;
  const std::string one = dir_.Write("one.pdf", OnePageSource());
  const std::string source = dir_ / "shared.pdf";
  std::string ranges = "1";
  for (int page = 2; page <= kPages; ++page) ranges += ",1";
  const testing::CommandRun joined =
      RunCommand(fmt::format("qpdf --empty --pages '{}' {} -- '{}'", one, ranges, source));
  ASSERT_TRUE(joined.Succeeded()) << joined.Failure();
  ASSERT_EQ(RunCommand("qpdf --show-npages '" + source + "'").output, fmt::format("{}\n", kPages));
  const auto source_size = fs::file_size(source);

  for (bool resized : {false, true}) {
    SCOPED_TRACE(resized ? "resized pages" : "the source as pages");
    api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, kSheet);
    if (resized) request.imposition.docOnPageSize = kResized;
    const api::ImposeResult result = Imposed(request);
    ASSERT_EQ(result.imposed.numberPages, kPages / 4);
    for (const std::string& path : {result.imposed.filepath, result.sheets.filepath}) {
      EXPECT_LE(fs::file_size(path), source_size * 105 / 100) << path;
      // Every side shows the four pages it holds.
      const auto pages = WordCounts(path);
      ASSERT_EQ(pages.size(), static_cast<std::size_t>(kPages / 4)) << path;
      for (std::size_t side = 0; side < pages.size(); ++side)
        EXPECT_EQ(pages[side].count("SHARED") ? pages[side].at("SHARED") : 0, 4)
            << path << " side " << side + 1;
    }
    if (resized) {
      EXPECT_LE(fs::file_size(result.pages.filepath), source_size * 105 / 100);
    }
  }
}

}  // namespace
}  // namespace imposer::imposer_test
