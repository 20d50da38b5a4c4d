#pragma once
// Test material for imposed sheets: documents whose pages show their own
// number at a known spot, and where a viewer finds each number on a sheet.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdf/booklet/sheet_layout.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::testing {

struct NumberedPage {
  vexlor::Rect media_box{0, 0, 200, 300};
  std::optional<vexlor::Rect> crop_box;
  int rotate = 0;
  bool inherits_resources = false;  // the font comes from the page tree root
  bool without_content = false;

  vexlor::Rect Box() const { return crop_box.value_or(media_box); }
};

// Where page `number` draws its number: baseline start and font size, inside
// the page's visible box, off-centre so that every turn shows.
struct NumberSpot {
  double x, y, size;
};
NumberSpot SpotOf(const NumberedPage& page);

// Centre of the drawn number in the page's content space (Helvetica digits
// are 0.556 wide; its ascent 0.718 and descent 0.207 set pdftotext's box).
std::pair<double, double> NumberCentre(const NumberedPage& page, int number);

std::string NumberedPdf(const std::vector<NumberedPage>& pages);

// Normalised position (0..1 from the lower left) of a content point on the
// page as a viewer shows it: the visible box, turned clockwise by /Rotate.
std::pair<double, double> ShownPosition(const NumberedPage& page, double x, double y);

// The same position after a counter-clockwise turn of `degrees` (a multiple of 90).
std::pair<double, double> TurnedCounterClockwise(std::pair<double, double> p, int degrees);

struct Word {
  std::string text;
  double x, y;  // centre, from the lower left of the page
};
struct TextPage {
  double width = 0, height = 0;
  std::vector<Word> words;
};

// Every word on every page, as pdftotext -bbox finds it.
std::vector<TextPage> WordsOf(const std::string& path);

// A file in the test's temporary folder, removed when the test ends.
class TempFile {
 public:
  explicit TempFile(const std::string& name, const std::string& bytes = "");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// qpdf --check's verdict: empty when the file is sound, else its report.
std::string QpdfCheckProblems(const std::string& path);

// Where a page's number lies in content space: its centre as pdftotext
// boxes it.
using NumberCentreFn = std::function<std::pair<double, double>(const NumberedPage&, int)>;

// Where a viewer finds the number of a slot's page on its side: the centre
// of the number, and the direction in which the page's top faces (a unit
// vector, y up). The page is turned to the cell's orientation when it does
// not fit otherwise, and by a further half turn when the slot says so.
struct ShownNumber {
  double x, y, up_x, up_y;
};
ShownNumber ExpectedNumber(const NumberedPage& page, const booklet::Slot& slot,
                           const vexlor::Rect& cell,
                           const NumberCentreFn& centre_of = NumberCentre);

// Checks what a viewer sees on imposed sides: for every slot, the number of
// its page inside the slot's cell (cell = slot mod cells, side = slot div
// cells), where ExpectedNumber puts it; blank cells and cells of pages
// without content hold no number. Gives one line per problem.
std::vector<std::string> MisplacedNumbers(const std::vector<NumberedPage>& pages,
                                          const std::vector<booklet::Slot>& slots,
                                          const std::vector<vexlor::Rect>& cells,
                                          const std::vector<TextPage>& sides,
                                          const NumberCentreFn& centre_of = NumberCentre);

// The written file with every stream decoded and one dictionary entry a
// line, to read forms and contents as text.
std::string DecodedFile(const std::string& bytes);

// The page dictionaries the written file holds, read with its object streams
// unpacked: every one that anything in the file still refers to, in the page
// tree or not.
std::size_t PageObjectCount(const std::string& bytes);

}  // namespace imposer::testing
