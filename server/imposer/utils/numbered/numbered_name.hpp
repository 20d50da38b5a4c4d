#pragma once
// Names and number sizes of the numbered test documents.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::utils {

// "numbered-p<pages>-<width>x<height>.pdf", e.g. numbered-p8-210.0x297.0.pdf:
// everything that tells one such file from another, so a request is never
// answered with another request's file. A side is written with one decimal
// when that reads back to it, else in its shortest round-trip form
// (148.25 gives numbered-p1-148.25x210.0.pdf, not the 148.2 of its
// rounding). A background other than white, however written, adds "-bg"
// and its six lower-case hexadecimal digits
// (numbered-p8-210.0x297.0-bgff0000.pdf); absent, empty or white add
// nothing. An unparsable background fails as drawing it would.
base::Result<std::string> GenerateNumberedPagesFilename(std::int64_t pages, const api::Size& size,
                                                        std::string_view background);

// The font size in points of the page numbers: a third of the shorter side
// (0.33 of it, in points), rounded half away from zero.
int PageNumberFontSize(double width_mm, double height_mm);

}  // namespace imposer::utils
