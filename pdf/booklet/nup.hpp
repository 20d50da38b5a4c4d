#pragma once
// The settings of the sheet-rendering engine and one slot of its rendering
// order. All lengths are PDF points.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::booklet {

// A colour as three single-precision components in 0..1.
struct Colour32 {
  float r = 0, g = 0, b = 0;
  vexlor::Rgb ToRgb() const { return {r, g, b}; }
  friend bool operator==(const Colour32&, const Colour32&) = default;
};

// How a frame around the crop box would be drawn; carried, never drawn here.
struct BorderStyle {
  double width = 0.1;
  Colour32 colour;
  friend bool operator==(const BorderStyle&, const BorderStyle&) = default;
};

// The member defaults are the engine's general defaults; DefaultBookletNUp
// gives the starting point for booklets.
struct NUp {
  std::optional<vexlor::Dim> PageDim;  // one sheet side; absent: PageSize decides
  std::string PageSize = "A4";         // paper-size name, used only without PageDim
  bool UserDim = false;
  int Orient = 0;          // order of the cells; 0 is reading order
  bool Enforce = true;     // best fit may turn a page to match its cell
  vexlor::Dim Grid{1, 1};  // columns (width) and rows (height), whole numbers
  bool PageGrid = false;
  bool ImgInputFile = false;  // tiles are images rather than pages
  double Margin = 3;          // inset of the content inside each cell
  bool Border = true;         // thin frame around each cell
  std::optional<BorderStyle> BorderOnCropbox;
  bool BookletGuides = false;
  bool MultiFolio = false;
  int FolioSize = 8;
  int BookletType = 0;     // 0 booklet, 1 another booklet variant, 2 perfect bound
  int BookletBinding = 0;  // 0 long edge, 1 short edge
  int InpUnit = 0;
  std::optional<Colour32> BgColor;  // fill of blank cells and cell margins

  friend bool operator==(const NUp&, const NUp&) = default;
};

// The general defaults with margin, border, guides and multi-folio off, folio
// size 8, booklet type 0 and long-edge binding.
NUp DefaultBookletNUp();

// One slot of the rendering order.
struct BookletPage {
  int Number = 0;        // page number in the document, from 1
  bool Rotate = false;   // a further half turn
  bool IsBlank = false;  // the cell stays empty; Number is ignored
  friend bool operator==(const BookletPage&, const BookletPage&) = default;
};

// Page number to "selected".
using PageSelection = std::map<int, bool>;

// Gives the slot list from the settings, the selected page numbers in
// ascending order and the slot count.
using OrderingFunc =
    std::function<std::vector<BookletPage>(const NUp&, const std::vector<int>& pages, int slots)>;

}  // namespace imposer::booklet
