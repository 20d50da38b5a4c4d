#pragma once
// One gang request from start to end: the items read, the plan, one sheets
// file per layout in the folder the request's digest names, and the answer.
#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::gang {

// The request, validated as records are. Everything that can be refused is
// refused before a file is written. With planOnly nothing is read or
// written. Unless overwrite, layout files that exist as they were written are
// kept, and when all do, nothing is written.
base::Result<api::GangResult> RunGang(const api::GangRequest& request);

}  // namespace imposer::gang
