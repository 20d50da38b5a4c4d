#pragma once
// The MD5 digest that names a gang's folder: of everything that shapes its
// files, each item's id, source digest, quantity and overs and every setting,
// so that the same request finds the same files and any change makes others.
#include <span>
#include <string>

#include "base/error.hpp"
#include "server/api/records.hpp"
#include "server/imposer/gang/job/item_sources.hpp"

namespace imposer::gang {

base::Result<std::string> GangDigest(const api::GangRequest& request,
                                     std::span<const ItemSource> sources);

}  // namespace imposer::gang
