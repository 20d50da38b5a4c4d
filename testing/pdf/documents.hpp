#pragma once
// Test helpers for documents: reading a file or bytes in memory as a caller
// does (a SourceFile, then Document::Read), reading a hand-written PDF,
// writing a document and reading it back, and where pdftotext finds its words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/source_file.hpp"
#include "testing/base/command.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"

namespace imposer::testing {

// The document of the file at `path`: opened, then read.
inline base::Result<vexlor::Document> ReadPath(const std::string& path) {
  auto file = vexlor::SourceFile::Open(path);
  if (!file) return base::Fail(file.error());
  return vexlor::Document::Read(std::move(*file));
}

// The document of `bytes` in memory, named `name` in messages.
inline base::Result<vexlor::Document> ReadMemory(vexlor::SharedBytes bytes, std::string name) {
  return vexlor::Document::Read(vexlor::SourceFile::InMemory(std::move(bytes), std::move(name)));
}

inline vexlor::Document ReadTestPdf(const TestPdf& pdf) {
  auto doc = ReadMemory(std::make_shared<const std::string>(Serialise(pdf)), "test");
  EXPECT_TRUE(doc) << doc.error().text();
  return std::move(*doc);
}

// The document written and read again, as a file of it would be.
inline vexlor::Document ReadBack(const vexlor::Document& doc) {
  auto bytes = doc.WriteToMemory();
  EXPECT_TRUE(bytes) << bytes.error().text();
  auto again = ReadMemory(*bytes, "written");
  EXPECT_TRUE(again) << again.error().text();
  return std::move(*again);
}

// Where pdftotext finds each word of a page: word -> the centre of its box,
// from the top-left corner, and the page's size.
struct PageWordCentres {
  double width = 0, height = 0;
  std::map<std::string, std::pair<double, double>> at;
};

inline PageWordCentres WordCentres(const vexlor::Document& doc, int page = 1) {
  const std::string path = ::testing::TempDir() + "/words-" + std::to_string(::getpid()) + ".pdf";
  {
    auto bytes = doc.WriteToMemory();
    EXPECT_TRUE(bytes) << bytes.error().text();
    std::ofstream(path, std::ios::binary) << **bytes;
  }
  const std::string html = RunCommand("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                      std::to_string(page) + " '" + path + "' - 2>/dev/null")
                               .output;
  std::filesystem::remove(path);
  PageWordCentres words;
  std::istringstream in(html);
  for (std::string line; std::getline(in, line);) {
    if (const auto at = line.find("<page width=\""); at != std::string::npos)
      std::sscanf(line.c_str() + at, "<page width=\"%lf\" height=\"%lf\"", &words.width,
                  &words.height);
    const auto at = line.find("<word xMin=\"");
    if (at == std::string::npos) continue;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::sscanf(line.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0,
                &y0, &x1, &y1);
    const auto open = line.find('>', at) + 1;
    words.at[line.substr(open, line.find("</word>") - open)] = {(x0 + x1) / 2, (y0 + y1) / 2};
  }
  return words;
}

}  // namespace imposer::testing
