#pragma once
// The sheet-rendering engine: places the pages of a document into the cells
// of sheet sides in a given slot order and makes those sides the document's
// pages.
#include <map>
#include <string>

#include "base/error.hpp"
#include "pdf/booklet/nup.hpp"
#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/object.hpp"

namespace imposer::booklet {

// Replaces the document's page tree by sheet sides of PageDim (else the
// paper PageSize names), each holding cols x rows cells filled slot by slot in
// the order `ordering` gives for the selected pages. On failure the document
// still shows its old pages and holds new, unreferenced objects.
base::Result<void> BookletFromPdfWithOrdering(vexlor::Document& document,
                                              const PageSelection& selected, NUp nup,
                                              const OrderingFunc& ordering);

// What one sheet side collects until it becomes a page: its content and the
// forms it draws, by resource name.
struct SheetSide {
  vexlor::ContentWriter content;
  vexlor::Dict forms;
};

// Forms already made in this run, by page number, with the box each shows.
// Pages that draw alike (vexlor::Page::DrawingKey) share one form.
struct PlacedPages {
  struct Form {
    vexlor::ObjRef ref;
    vexlor::Rect box;
  };
  std::map<int, Form> forms;
  std::map<std::string, Form> drawings;
};

// Places page `number` into `cell` of the side, turned by a further half turn
// when `rotate`. A page without content leaves the cell empty.
base::Result<void> NUpTilePDFBytesForPDF(vexlor::Document& document, int number, SheetSide& side,
                                         PlacedPages& placed, const vexlor::Rect& cell,
                                         const NUp& nup, bool rotate);

}  // namespace imposer::booklet
