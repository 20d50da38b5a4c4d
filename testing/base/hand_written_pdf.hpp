#pragma once
// Small hand-written PDFs for tests: pages with given boxes, rotations and
// content layouts, serialised with a correct cross-reference table.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace imposer::testing {

enum class ContentsForm {
  Ref,          // /Contents 5 0 R, a stream
  RefToArray,   // /Contents 6 0 R, an array of the streams
  DirectArray,  // /Contents [4 0 R 5 0 R]
  None,         // no /Contents
};

struct TestPage {
  double width = 595.276;
  double height = 841.89;
  int rotate = 0;  // written only when not 0
  // Content streams; ContentsForm::Ref uses the first only.
  std::vector<std::string> content = {"0 0 m 10 10 l S\n"};
  ContentsForm contents = ContentsForm::Ref;
  std::optional<std::string> media_box;  // default [0 0 width height]; "" leaves it out
  std::string extra;  // more page dictionary entries, e.g. "/CropBox [0 0 100 100]"
};

struct TestPdf {
  std::vector<TestPage> pages;
  std::string header = "%PDF-1.4";
  std::string catalog_extra;  // e.g. "/Version /2.0"
  std::string pages_extra;    // entries of the page tree root, inherited by the pages
  std::string producer;       // PDF string syntax, e.g. "(Writer)"; empty: no Info dictionary
};

// A file of the given object bodies (object n is objects[n - 1], object 1
// the catalog) with a correct cross-reference table.
std::string SerialiseObjects(const std::vector<std::string>& objects,
                             const std::string& header = "%PDF-1.4",
                             const std::string& trailer_extra = "");

std::string Serialise(const TestPdf& pdf);

// A resources dictionary naming Helvetica /F1.
inline constexpr const char* kHelveticaResources =
    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

// `bytes` as ASCIIHex stream data: two digits a byte, then the end marker.
std::string HexEncoded(std::string_view bytes);

// A PDF whose pages, each a page dictionary of its own, all draw one content
// stream (object 3, ASCIIHex-encoded, so that a copy that keeps its encoding
// shows) with one resources dictionary (object 4, Helvetica as /F1). Page i
// has the further entries extras[i], e.g. "/CropBox [0 0 100 100]".
std::string SharedContentPdf(std::string_view content, const std::vector<std::string>& extras);

// A4 pages of running text in Helvetica, 45 lines each, the font inherited
// from the page tree: a document of many small, alike pages.
std::string TextPagesPdf(int pages);

// A double-sided card of width x height points, as a print shop gets one:
// each side a coloured ground, 300 lines of drawing and a word; the front
// also shows an RGB image of pixels x pixels of noise (object 3), unfiltered,
// so that it is 3 * pixels * pixels bytes and no compression hides a copy.
// With pixels 0 the card has no image; with `blank` its sides draw nothing,
// which leaves the file's structure alone.
std::string CardPdf(double width, double height, int pixels, bool blank = false);

}  // namespace imposer::testing
