#pragma once

#include <string>
#include <string_view>

namespace imposer::vexlor::internal {

// `data` compressed as a zlib stream at zlib's default level: the bytes a
// fresh deflate stream makes of it (none for none). One stream per thread is reset and reused,
// so that the many small content streams of a job do not each set up and
// clear zlib's tables.
std::string Deflate(std::string_view data);

}  // namespace imposer::vexlor::internal
