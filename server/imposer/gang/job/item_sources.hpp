#pragma once
// The items' PDFs, each read once: the document the sheets place, the MD5
// digest of its bytes and the facts planning needs. Bad input fails here,
// before any file is written, naming the item.
#include <string>
#include <vector>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/api/records.hpp"

namespace imposer::gang {

struct ItemSource {
  vexlor::Document doc;
  std::string md5;  // of the file's bytes
  api::Size trim;   // the first page's trim box as shown, millimetres
  bool has_back = false;
};

// Every item's file in request order. An item that cannot be read fails
// behind "pdf info"; an item whose pages do not make an item (more than two,
// a back without duplex or of another size, a trim other than its size)
// behind "validation", every such item named.
base::Result<std::vector<ItemSource>> ReadItemSources(const api::GangRequest& request);

}  // namespace imposer::gang
