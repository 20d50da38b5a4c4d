#pragma once
// The pages built into the executable: the layout preview
// (preview/index.html) and the API reference (docs/api-reference.html).
#include <string_view>

namespace imposer::server_main {

std::string_view PreviewPage();
std::string_view DocsPage();

}  // namespace imposer::server_main
