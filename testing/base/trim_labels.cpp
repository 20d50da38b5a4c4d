/*
 * Builds test PDFs whose pages carry number labels at two opposite trim corners, reads the word
 * boxes pdftotext finds on an imposed PDF back into PDF coordinates, and checks each ticket
 * position against the labels inside it. LabelledPdf makes the input, LabelBoxes reads the output,
 * and PositionProblems compares those boxes with a layout from the ticket.
 */
#include "testing/base/trim_labels.hpp"

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "testing/base/command.hpp"
#include "testing/base/hand_written_pdf.hpp"

namespace imposer::testing {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;
// Helvetica: digits 0.556 wide; pdftotext boxes a word from the descent
// (0.207) to the ascent (0.718).
constexpr double kSize = 6;
constexpr double kDigit = 0.556, kAscent = 0.718, kDescent = 0.207;
constexpr double kTolerance = 0.1;

}  // namespace

std::string LabelledPdf(double width, double height, double bleed, int pages) {
  const double b = bleed * kPointsPerMm, w = width * kPointsPerMm, h = height * kPointsPerMm;
  TestPdf pdf;
  for (int p = 1; p <= pages; ++p) {
    // Page 3 gets the labels "31" and "32", and page 12 gets "121" and "122".
    const std::string low = std::to_string(p) + "1", high = std::to_string(p) + "2";
    // The upper label must end on the trim's right edge: with two digits it is 0.556 × 6 × 2 =
    // 6.672 pt wide, so it starts 6.672 pt left of b + w.
    const double high_width = kDigit * kSize * static_cast<double>(high.size());
    std::ostringstream content;
    content.precision(10);
    // The lower baseline is raised by the descent (0.207 × 6 = 1.242 pt), so that word's box
    // bottom lands on the trim's bottom. The upper baseline is lowered by the ascent (4.308 pt),
    // so its box top meets the trim's top.
    content << "BT /F1 " << kSize << " Tf " << b << " " << b + kDescent * kSize << " Td (" << low
            << ") Tj ET\n"
            << "BT /F1 " << kSize << " Tf " << b + w - high_width << " " << b + h - kAscent * kSize
            << " Td (" << high << ") Tj ET\n";
    std::ostringstream extra;
    extra.precision(10);
    extra << "/Resources " << kHelveticaResources;
    // With no bleed the media box already is the trim, so no TrimBox is written.
    if (b > 0) extra << " /TrimBox [" << b << " " << b << " " << b + w << " " << b + h << "]";
    pdf.pages.push_back({.width = w + 2 * b,
                         .height = h + 2 * b,
                         .content = {content.str()},
                         .extra = extra.str()});
  }
  return Serialise(pdf);
}

std::vector<std::vector<TicketBox>> LabelBoxes(const std::string& path) {
  std::string quoted = "'";
  // Each single quote becomes '\'' so the path stays one shell word; the closing quote is added in
  // the command below.
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const CommandRun run = RunCommand("pdftotext -bbox " + quoted + "' -");
  if (!run.Succeeded()) throw std::runtime_error(run.Failure());
  std::vector<std::vector<TicketBox>> pages;
  double height = 0;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    double width = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Each page tag sets the height used to flip the y of the words after it from top-down to
    // bottom-up: yMin 10 on an 842 pt page becomes ury 832. Words before any page tag are dropped.
    if (std::sscanf(line.c_str(), " <page width=\"%lf\" height=\"%lf\"", &width, &height) == 2)
      pages.emplace_back();
    else if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                         &x0, &y0, &x1, &y1) == 4 &&
             !pages.empty())
      pages.back().push_back({x0, height - y1, x1, height - y0});
  }
  return pages;
}

std::vector<std::string> PositionProblems(const TicketLayout& layout,
                                          const std::vector<TicketBox>& labels) {
  std::vector<std::string> problems;
  std::vector<bool> placed(labels.size(), false);
  for (const TicketPosition& position : layout.positions) {
    std::optional<TicketBox> span;
    // Every label inside the position's box widens the span and counts as placed, even if the span
    // ends up wrong; a label inside two positions joins both spans.
    for (std::size_t l = 0; l < labels.size(); ++l) {
      if (!Inside(labels[l], position.box)) continue;
      placed[l] = true;
      const TicketBox& box = labels[l];
      span = span ? TicketBox{std::min(span->llx, box.llx), std::min(span->lly, box.lly),
                              std::max(span->urx, box.urx), std::max(span->ury, box.ury)}
                  : box;
    }
    const TicketBox& want = position.box;
    const bool exact = span && std::abs(span->llx - want.llx) <= kTolerance &&
                       std::abs(span->lly - want.lly) <= kTolerance &&
                       std::abs(span->urx - want.urx) <= kTolerance &&
                       std::abs(span->ury - want.ury) <= kTolerance;
    // A position with no label inside it has no span and is reported with "none".
    if (!exact)
      problems.push_back(layout.sheet + " " + layout.side + ": position " + BoxText(want) +
                         " but the trim drawn there is " + (span ? BoxText(*span) : "none"));
  }
  for (std::size_t l = 0; l < labels.size(); ++l)
    if (!placed[l]) problems.push_back("a label at " + BoxText(labels[l]) + " lies in no position");
  return problems;
}

}  // namespace imposer::testing
