#pragma once
// The icon browsers ask for at /favicon.ico: the one the preview page links
// as a data URL, so the icon is drawn in one place.
#include <string>
#include <string_view>

namespace imposer::server_main {

// The SVG of the first `<link rel="icon" href="data:image/svg+xml,...">` of
// `page`, percent-decoded; empty when the page links no such icon.
std::string LinkedSvgIcon(std::string_view page);

}  // namespace imposer::server_main
