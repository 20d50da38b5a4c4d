#pragma once
// Stamps drawn on top of pages: a page of another PDF, or a line of text in
// a standard font, scaled, anchored, offset, turned and made translucent.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "pdf/vexlor/anchor.hpp"
#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/document.hpp"

namespace imposer::vexlor {

// A page of another document. The document is read once and shared by every
// stamp that shows one of its pages; each page is imported once per target.
struct PageStamp {
  std::shared_ptr<const Document> source;
  int page = 1;
  // Placed by its trim box, showing its artwork up to its bleed box
  // (PrintBoxes), rather than placed and shown by its crop box.
  bool by_trim = false;
  // A form the stamped document already holds of one of its own pages
  // (EmptyPagesIntoForms), drawn instead of `page` of `source`, which is then
  // not needed.
  std::optional<PlacedForm> own_form;
};

struct TextStamp {
  std::string text;  // printable ASCII
  std::string font = "Helvetica";
  double font_size = 24;  // points, before the stamp's scale
  Rgb fill;               // the text colour when filled
  Rgb stroke;
  int render_mode = 0;  // the text render mode: 0 fill, 1 stroke, 2 fill and stroke, ...
};

struct StampScale {
  double factor = 1;
  // Absolute: `factor` times the stamp's natural size. Relative: `factor`
  // times the page, by width when the stamp is landscape or square, by
  // height when it is portrait.
  bool absolute = false;
};

struct Stamp {
  std::variant<PageStamp, TextStamp> content;
  StampScale scale;
  vexlor::Anchor anchor = vexlor::Anchor::Center;
  // The box of the page the stamp is scaled and anchored in; the page's crop
  // box when unset.
  std::optional<Rect> frame;
  // The stamp drawn only within this rectangle of the page.
  std::optional<Rect> clip;
};

// Page number (from 1) to its stamps, drawn in list order so that a later
// stamp lies over an earlier one.
using StampsByPage = std::map<int, std::vector<Stamp>>;

// Draws every stamp over its page's content (which is kept in a saved graphics
// state so that it cannot disturb the stamps), then declares /Version 1.7 in
// the catalog. Everything is checked before any page changes: a page beyond
// the document, a source of PDF version 2.0 (ErrPdfV2Unsupported), an
// unknown font, text a standard font cannot show or a render mode outside
// 0 to 7 fail with nothing drawn. Placement is relative to each stamp's
// frame, by default its page's crop box.
base::Result<void> AddStamps(Document& doc, const StampsByPage& stamps);

// Operators drawn over a page as they are, and the resources they name: a
// dictionary of resource categories ("ColorSpace", "Font", ...) of names.
struct ContentOverPage {
  std::string operators;
  Dict resources;
};

// Draws each drawing over its page's content, which is kept in a saved
// graphics state as under stamps; the resources join the page's own (a name
// already there is replaced). Pages out of range fail with nothing drawn.
base::Result<void> DrawOverPages(Document& doc, const std::map<int, ContentOverPage>& drawings);

// Puts each stream length that is an object of its own (as some writers
// make them) into its stream's dictionary, so that a page imported from the
// document copies only the objects it draws, not those lengths as well.
base::Result<void> InlineStreamLengths(Document& doc);

}  // namespace imposer::vexlor
