#pragma once
// The layout preview page (preview/index.html), built into the executable.
#include <string_view>

namespace imposer::server_main {

std::string_view PreviewPage();

}  // namespace imposer::server_main
