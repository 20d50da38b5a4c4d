#include "pdf/vexlor/paper_sizes.hpp"

#include <algorithm>
#include <map>
#include <mutex>

namespace imposer::vexlor {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, Dim, std::less<>> sizes;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void SetPaperSize(std::string name, Dim size) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.sizes.insert_or_assign(std::move(name), size);
}

std::optional<Dim> LookupPaperSize(std::string_view name) {
  const bool landscape = name.ends_with('L');
  if (landscape || name.ends_with('P')) name.remove_suffix(1);
  Dim size;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it = r.sizes.find(name);
    if (it == r.sizes.end()) return std::nullopt;
    size = it->second;
  }
  const double small = std::min(size.width, size.height);
  const double large = std::max(size.width, size.height);
  return landscape ? Dim{large, small} : Dim{small, large};
}

}  // namespace imposer::vexlor
