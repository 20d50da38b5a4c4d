#pragma once
// Pages given a new frame in place: what a page showed becomes a form of the
// same document, and the page a new, larger one that draws it.
#include <array>
#include <functional>
#include <vector>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::vexlor {

// Makes what each page of `doc` shows (`area` of it, as ImportPageAsForm
// shows it) a form of the document itself, its one content stream kept as it
// is encoded, so nothing is copied or decoded however much the pages draw;
// then empties every page into a page of `size`: media box at the origin, no
// other box, no /Rotate, no content. The entries of the old page
// (annotations, its group, its thumbnail) go, as on a new page. Gives each
// page's form, page 1 first, for drawing with PageStamp::own_form. Fails,
// with no page changed, for a document of PDF version 2.0
// (ErrPdfV2Unsupported, as stamping its pages fails).
base::Result<std::vector<PlacedForm>> EmptyPagesIntoForms(Document& doc, Dim size, FormArea area);

// How far page `number` (from 1) moves, across and up in points, from the
// middle of its new page.
using PageShift = std::function<std::array<double, 2>(int number)>;

// Makes every page of `doc` a page of `size` that draws what it showed, its
// crop box turned by its /Rotate, centred at its natural size
// (EmptyPagesIntoForms), then moved by `shift` when given. Fails, with no
// page changed, as that does and when a page is larger than `size`.
base::Result<void> CentrePagesOn(Document& doc, Dim size, const PageShift& shift = {});

// Gives every page of `doc` `bleed` points beyond its trim by its boxes
// alone, in place: the media and bleed boxes become the trim box grown by
// `bleed` on every side, the trim box stays, a crop or art box of its own
// goes. What the page draws, its annotations and its /Rotate stay as they
// are; what it draws is cut at its old bleed box when that is smaller, so
// that no artwork beyond it appears. For pages whose trims already have the
// final size.
base::Result<void> GrowPagesAroundTrim(Document& doc, double bleed);

}  // namespace imposer::vexlor
