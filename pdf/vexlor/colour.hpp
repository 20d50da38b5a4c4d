#pragma once
// Colour texts of page descriptions and stamps, parsed into RGB components.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/content_writer.hpp"

namespace imposer::vexlor {

// Accepts "#rrggbb" and "#rgb" (hexadecimal digits of either case; "#rgb"
// repeats each digit, as in CSS) and "r,g,b" with decimal components from 0
// to 255 (spaces allowed around each). Components come back in [0, 1].
// Anything else fails with `vexlor: unparsable colour "<text>"`.
base::Result<Rgb> ParseColour(std::string_view text);

// The colour as six lower-case hexadecimal digits, "rrggbb": one text for
// every way of writing the same colour. Fails as ParseColour does.
base::Result<std::string> ColourHexDigits(std::string_view text);

}  // namespace imposer::vexlor
