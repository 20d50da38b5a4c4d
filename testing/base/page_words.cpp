/*
 * Runs pdftotext -bbox on the one page and pulls the page size and each word's box out of its HTML
 * output with regular expressions.
 */
#include "testing/base/page_words.hpp"

#include <regex>

#include "testing/base/command.hpp"

namespace imposer::testing {

PageWords WordsOfPage(const std::string& path, int page) {
  const std::string command = "pdftotext -bbox -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " '" + path + "' - 2>/dev/null";
  const std::string html = RunCommand(command).output;

  PageWords result;
  std::smatch m;
  // A page with no page tag leaves width and height at 0.
  if (std::regex_search(html, m,
                        std::regex(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re"))) {
    result.width = std::stod(m[1]);
    result.height = std::stod(m[2]);
  }
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  // Groups 1 to 4 are xMin, yMin, xMax and yMax, and group 5 is the raw text between the tags;
  // words keep the order pdftotext writes them.
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    result.words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                            std::stod((*it)[4])});
  return result;
}

}  // namespace imposer::testing
