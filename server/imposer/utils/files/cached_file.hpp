#pragma once
// Whether a file that an earlier request made can be used again: it is there
// and its bytes still give the checksum written with it (content_checksum.hpp).
// A file that is there but fails that is made again as if absent; files made
// before checksums were kept have none, and so are made again once.
#include <string>

namespace imposer::utils {

// Whether the file at `path` exists and is as it was written.
bool IsIntactCachedFile(const std::string& path);

// IsIntactCachedFile that also tells standard error, in one line naming the
// file and what is wrong, when the file is there but not as written: the
// caller is about to make it again.
bool ReuseCachedFile(const std::string& path);

}  // namespace imposer::utils
