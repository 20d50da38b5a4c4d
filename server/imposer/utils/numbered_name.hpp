#pragma once
// Names and number sizes of the numbered test documents.
#include <cstdint>
#include <string>

#include "server/api/records.hpp"

namespace imposer::utils {

// "numbered-p<pages>-<size text>.pdf", e.g. numbered-p8-210.0x297.0.pdf.
std::string GenerateNumberedPagesFilename(std::int64_t pages, const api::Size& size);

// The font size in points of the page numbers: a third of the shorter side
// (0.33 of it, in points), rounded half away from zero.
int PageNumberFontSize(double width_mm, double height_mm);

}  // namespace imposer::utils
