/*
 * Runs pdftotext -bbox on one page of a PDF file and parses its HTML output with regular
 * expressions into the page size and a box per word.
 */
#pragma once
// Test helper: the words of a PDF page and where they landed, as
// pdftotext -bbox reports them (points, y growing downwards from the top).
#include <cstdio>
#include <memory>
#include <regex>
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

// If pdftotext fails or the page is missing, the size stays 0 by 0 and the word list stays empty;
// its error output is discarded.
inline PageWords WordsOfPage(const std::string& path, int page) {
  const std::string command = "pdftotext -bbox -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " '" + path + "' - 2>/dev/null";
  std::string html;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) html += buffer;

  PageWords result;
  std::smatch m;
  if (std::regex_search(html, m,
                        std::regex(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re"))) {
    result.width = std::stod(m[1]);
    result.height = std::stod(m[2]);
  }
  // Only unsigned decimal numbers match. A word's text is taken as it stands in the HTML,
  // character references included.
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    result.words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                            std::stod((*it)[4])});
  return result;
}

}  // namespace imposer::testing
