#pragma once
// An overlay's SVG drawn into a one-page PDF of the sheet's size.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer {

// The overlay's SVG, trimmed of white space, inside an <svg> element whose
// view box and size are the sheet size with one decimal, so that one user
// unit is one millimetre.
std::string OverlayWrapper(std::string_view svg, double width_mm, double height_mm);

// The bytes of a one-page PDF of exactly `width_mm` x `height_mm` carrying
// the drawing, one user unit per millimetre from the top-left corner; an
// error for text the SVG renderer refuses.
base::Result<std::string> SvgToPdf(std::string_view svg, double width_mm, double height_mm);

}  // namespace imposer
