#pragma once
// What the corpus tests through the server expect of the sheets of a corpus
// file that imposed.
#include <gtest/gtest.h>

#include <string>

#include "pdf/vexlor/document.hpp"
#include "server/api/records.hpp"
#include "testing/base/command.hpp"
#include "testing/base/corpus.hpp"
#include "testing/pdf/documents.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::imposer_test {

// Decoding its 151-megapixel image takes poppler over half a minute per render.
inline constexpr const char* kSlowToRender = "large-image-151mpx-powerpoint.pdf";

// The sheets of an imposition that succeeded are sound: every page there,
// qpdf finds no fault unless the source has one, and they render.
inline void ExpectSoundSheets(const testing::CorpusEntry& entry, const api::ImposeResult& result) {
  const std::string& sheets = result.sheets.filepath;
  EXPECT_EQ(testing::ReadPath(sheets)->PageCount(), result.sheets.numberPages);
  // Streams the source itself cannot decode pass through as they are.
  if (testing::QpdfCheckProblems(entry.path()).empty()) {
    EXPECT_EQ(testing::QpdfCheckProblems(sheets), "");
  }
  if (entry.file != kSlowToRender) {
    EXPECT_EQ(
        testing::RunCommand("pdftoppm -r 8 -f 1 -l 1 -png '" + sheets + "' 2>/dev/null | head -c 4")
            .output,
        "\x89PNG");
  }
}

}  // namespace imposer::imposer_test
