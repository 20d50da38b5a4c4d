/*
 * Builds PDFs whose pages print their own number at a known spot, predicts where each number
 * should appear once its page is placed in a sheet cell, and checks rendered sheets against that.
 * NumberedPdf draws the numbers at SpotOf, and NumberCentre gives their centre as pdftotext boxes
 * it. ExpectedNumber carries that centre through the page's /Rotate (ShownPosition), any turn into
 * the cell (TurnedCounterClockwise) and any scaling. WordsOf reads the sheets back and
 * MisplacedNumbers compares the two, while qpdf runs on TempFile copies.
 */
#include "testing/pdf/sheets.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include "testing/base/command.hpp"
#include "testing/base/hand_written_pdf.hpp"

namespace imposer::testing {

// The baseline starts 15% across and 70% up the visible box, with a size of a tenth of its shorter
// side: the default 200x300 media box gives (30, 210) at size 20.
NumberSpot SpotOf(const NumberedPage& page) {
  const vexlor::Rect box = page.Box();
  return {box.llx + 0.15 * box.Width(), box.lly + 0.7 * box.Height(),
          0.1 * std::min(box.Width(), box.Height())};
}

// Adds half of 0.556 per digit across and (0.718 - 0.207) / 2 = 0.2555 up. For page 12 on the
// default box this gives (30 + 0.278*20*2, 210 + 0.2555*20) = (41.12, 215.11).
std::pair<double, double> NumberCentre(const NumberedPage& page, int number) {
  const NumberSpot s = SpotOf(page);
  const double digits = static_cast<double>(std::to_string(number).size());
  return {s.x + 0.278 * s.size * digits, s.y + 0.2555 * s.size};
}

std::string NumberedPdf(const std::vector<NumberedPage>& pages) {
  TestPdf pdf;
  pdf.pages_extra = fmt::format("/Resources {}", kHelveticaResources);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const NumberedPage& p = pages[i];
    TestPage page;
    page.rotate = p.rotate;
    page.media_box = fmt::format("[{} {} {} {}]", p.media_box.llx, p.media_box.lly, p.media_box.urx,
                                 p.media_box.ury);
    const NumberSpot s = SpotOf(p);
    page.content = {fmt::format("BT /F1 {} Tf {} {} Td ({}) Tj ET\n", s.size, s.x, s.y, i + 1)};
    if (p.without_content) page.contents = ContentsForm::None;
    // The page's own /Resources are assigned, not appended, so the crop box below comes after
    // them. With inherited resources, the font comes only from the /Resources in pages_extra.
    if (!p.inherits_resources) page.extra = fmt::format("/Resources {} ", kHelveticaResources);
    if (p.crop_box)
      page.extra += fmt::format("/CropBox [{} {} {} {}]", p.crop_box->llx, p.crop_box->lly,
                                p.crop_box->urx, p.crop_box->ury);
    pdf.pages.push_back(page);
  }
  return Serialise(pdf);
}

std::pair<double, double> ShownPosition(const NumberedPage& page, double x, double y) {
  const vexlor::Rect box = page.Box();
  const double u = (x - box.llx) / box.Width(), v = (y - box.lly) / box.Height();
  // Normalises into the visible box, then maps the clockwise /Rotate: at 90, the lower-left corner
  // (0, 0) shows at the top left (0, 1). Negative angles fold into 0..359, so -90 acts as 270; any
  // other angle counts as no turn.
  switch (((page.rotate % 360) + 360) % 360) {
    case 90:
      return {v, 1 - u};
    case 180:
      return {1 - u, 1 - v};
    case 270:
      return {1 - v, u};
    default:
      return {u, v};
  }
}

std::pair<double, double> TurnedCounterClockwise(std::pair<double, double> p, int degrees) {
  const auto [u, v] = p;
  // The inverse of ShownPosition's turns: at 90, the lower-left corner (0, 0) moves to the lower
  // right (1, 0).
  switch (((degrees % 360) + 360) % 360) {
    case 90:
      return {1 - v, u};
    case 180:
      return {1 - u, 1 - v};
    case 270:
      return {v, 1 - u};
    default:
      return {u, v};
  }
}

std::vector<TextPage> WordsOf(const std::string& path) {
  const std::string xml = RunCommand("pdftotext -bbox '" + path + "' - 2>&1").output;
  static const std::regex token(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<TextPage> pages;
  // A page tag opens a new TextPage and each word joins the latest one, so words before any page
  // tag are dropped. pdftotext measures y from the top, so each centre is flipped to count from
  // the bottom.
  for (std::sregex_iterator it(xml.begin(), xml.end(), token), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
    } else if (!pages.empty()) {
      const double x_mid = (std::stod(m[3]) + std::stod(m[5])) / 2;
      const double y_mid = (std::stod(m[4]) + std::stod(m[6])) / 2;
      pages.back().words.push_back({m[7], x_mid, pages.back().height - y_mid});
    }
  }
  return pages;
}

std::string QpdfCheckProblems(const std::string& path) {
  const CommandRun check = RunCommand("qpdf --check '" + path + "' 2>&1");
  // Only a zero exit together with qpdf's all-clear sentence counts as sound; otherwise the report
  // gets the run's failure text appended.
  if (check.Succeeded() &&
      check.output.find("No syntax or stream encoding errors found") != std::string::npos)
    return "";
  return check.output + check.Failure();
}

ShownNumber ExpectedNumber(const NumberedPage& page, const booklet::Slot& slot,
                           const vexlor::Rect& cell, const NumberCentreFn& centre_of) {
  const vexlor::Rect box = page.Box();
  const bool quarter = page.rotate % 180 != 0;
  // The size the page shows at after its /Rotate, where a quarter turn swaps width and height.
  double w = quarter ? box.Height() : box.Width(), h = quarter ? box.Width() : box.Height();
  const bool fits = w <= cell.Width() && h <= cell.Height();
  // Only a page that does not fit is turned, and only when its shape disagrees with the cell's; it
  // is then scaled down and centred. E.g. a 200x300 page in a 450x150 cell turns to 300x200,
  // scales by min(1.5, 0.75) = 0.75, and sits at (llx + 112.5, lly).
  const bool turned = !fits && (w > h) != (cell.Width() > cell.Height());
  if (turned) std::swap(w, h);
  const double scale = fits ? 1 : std::min(cell.Width() / w, cell.Height() / h);
  const double area_x = cell.llx + (cell.Width() - w * scale) / 2;
  const double area_y = cell.lly + (cell.Height() - h * scale) / 2;
  const int turn = (turned ? 90 : 0) + (slot.rotate ? 180 : 0);
  const auto shown = [&](double cx, double cy) {
    const auto [u, v] = TurnedCounterClockwise(ShownPosition(page, cx, cy), turn);
    return std::pair{area_x + u * w * scale, area_y + v * h * scale};
  };
  const auto [cx, cy] = centre_of(page, slot.number);
  const auto [x, y] = shown(cx, cy);
  // The top's direction is the image of a point a quarter box height above the centre in content
  // space, normalised to unit length.
  const auto [ux, uy] = shown(cx, cy + 0.25 * box.Height());
  const double length = std::hypot(ux - x, uy - y);
  return {x, y, (ux - x) / length, (uy - y) / length};
}

std::vector<std::string> MisplacedNumbers(const std::vector<NumberedPage>& pages,
                                          const std::vector<booklet::Slot>& slots,
                                          const std::vector<vexlor::Rect>& cells,
                                          const std::vector<TextPage>& sides,
                                          const NumberCentreFn& centre_of) {
  std::vector<std::string> problems;
  const std::size_t per_side = cells.size();
  std::vector<std::size_t> expected_words(sides.size(), 0);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const booklet::Slot& slot = slots[k];
    const std::size_t side_index = k / per_side;
    const vexlor::Rect& cell = cells[k % per_side];
    if (side_index >= sides.size()) {
      problems.push_back(fmt::format("slot {}: no side {}", k, side_index + 1));
      continue;
    }
    // Blank is tested first, so a blank slot's number never indexes pages; every other slot must
    // number an entry of pages.
    if (slot.blank || pages[static_cast<std::size_t>(slot.number - 1)].without_content) continue;
    ++expected_words[side_index];
    const NumberedPage& page = pages[static_cast<std::size_t>(slot.number - 1)];
    const auto [x, y, up_x, up_y] = ExpectedNumber(page, slot, cell, centre_of);

    const std::string text = std::to_string(slot.number);
    const TextPage& side = sides[side_index];
    bool found = false;
    // Every matching word whose centre lies strictly inside the cell is checked, so a number drawn
    // twice there is checked twice. The tolerance is 2% of the cell's longer side, which is 8 for
    // a 400x300 cell.
    for (const Word& word : side.words) {
      if (word.text != text) continue;
      const bool in_cell =
          word.x > cell.llx && word.x < cell.urx && word.y > cell.lly && word.y < cell.ury;
      if (!in_cell) continue;
      found = true;
      const double tolerance = 0.02 * std::max(cell.Width(), cell.Height());
      if (std::abs(word.x - x) > tolerance || std::abs(word.y - y) > tolerance)
        problems.push_back(
            fmt::format("slot {} (page {}{}): number at ({:.1f}, {:.1f}), "
                        "expected ({:.1f}, {:.1f})",
                        k, slot.number, slot.rotate ? ", turned" : "", word.x, word.y, x, y));
    }
    if (!found)
      problems.push_back(fmt::format("slot {}: page {} not found in cell {} of side {}", k,
                                     slot.number, k % per_side, side_index + 1));
  }
  // The count catches extra words that the slot loop cannot, such as a number in a blank cell.
  for (std::size_t i = 0; i < sides.size(); ++i)
    if (sides[i].words.size() != expected_words[i])
      problems.push_back(fmt::format("side {}: {} words, expected {}", i + 1, sides[i].words.size(),
                                     expected_words[i]));
  return problems;
}

std::string DecodedFile(const std::string& bytes) {
  TempFile file("qdf.pdf", bytes);
  return RunCommand("qpdf --qdf --object-streams=disable '" + file.path() + "' - 2>&1").output;
}

std::size_t PageObjectCount(const std::string& bytes) {
  TempFile file("pages.pdf", bytes);
  // Object streams are unpacked so that dictionaries stored in them appear as text; the pattern
  // counts /Type /Page but not /Pages.
  const std::string unpacked = RunCommand("qpdf --object-streams=disable --stream-data=preserve '" +
                                          file.path() + "' - 2>&1")
                                   .output;
  static const std::regex page(R"(/Type\s*/Page\b(?!s))");
  return static_cast<std::size_t>(
      std::distance(std::sregex_iterator(unpacked.begin(), unpacked.end(), page), {}));
}

TempFile::TempFile(const std::string& name, const std::string& bytes)
    : path_(fmt::format("{}booklet-{}-{}", ::testing::TempDir(), ::getpid(), name)) {
  std::ofstream(path_, std::ios::binary) << bytes;
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

}  // namespace imposer::testing
