#pragma once
// Draws printer's marks in the registration colour, a separation named /All
// that prints on every plate, and says which resources the drawing names.
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/object.hpp"
#include "server/imposer/prepress/marks.hpp"

namespace imposer::prepress {

// Resource names the drawing uses; chosen so as not to meet the names the
// page's other content uses.
inline constexpr std::string_view kRegistrationColourName = "PpAll";
inline constexpr std::string_view kSlugFontName = "PpSlug";
inline constexpr std::string_view kSlugNameFormName = "PpSlugName";

// What a page drawing marks must name in its resources.
struct MarkResources {
  bool registration_colour = false;  // /ColorSpace kRegistrationColourName
  bool slug_font = false;            // /Font kSlugFontName
  bool slug_name_form = false;       // /XObject kSlugNameFormName: the name the font lacks
  friend bool operator==(const MarkResources&, const MarkResources&) = default;
  // What either drawing needs.
  MarkResources& operator|=(const MarkResources& other) {
    registration_colour |= other.registration_colour;
    slug_font |= other.slug_font;
    slug_name_form |= other.slug_name_form;
    return *this;
  }
};

// Appends the marks to `out` in one saved graphics state: crop marks solid,
// fold marks dashed, both kMarkLineWidth wide; targets as a circle and a
// cross; the slug in Helvetica at kSlugFontSize, its name drawn as a form
// when Helvetica lacks a character of it. Colour bar patches and collating
// marks (solid black) are filled in DeviceCMYK before, in a state of their
// own. Draws nothing, and needs nothing, for no marks. The same marks give
// the same text.
MarkResources DrawMarks(const SheetMarks& marks, vexlor::ContentWriter& out);

// [/Separation /All /DeviceCMYK f], f giving C = M = Y = K = the tint.
vexlor::Array RegistrationColourSpace();

// The page resources `needed` asks for, made as new objects of `doc`: a
// dictionary with /ColorSpace, /Font and /XObject entries to merge into the
// page's own, the form drawing `slug_name`. Make it once per document and
// share it between pages.
base::Result<vexlor::Dict> AddMarkResources(vexlor::Document& doc, const MarkResources& needed,
                                            const SlugName& slug_name);

}  // namespace imposer::prepress
