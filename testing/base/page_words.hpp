#pragma once
// Test helper: the words of a PDF page and where they landed, as
// pdftotext -bbox reports them (points, y growing downwards from the top).
#include <string>
#include <vector>

namespace imposer::testing {

struct WordBox {
  std::string text;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

struct PageWords {
  double width = 0;
  double height = 0;
  std::vector<WordBox> words;
};

PageWords WordsOfPage(const std::string& path, int page);

}  // namespace imposer::testing
