#include "server/main/entry/huge_page_heap.hpp"

#include <gperftools/malloc_extension.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <memory>

namespace imposer::server_main {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// tcmalloc's own system allocator, asked for whole huge pages and marking
// them: tcmalloc grows its heap by 1 MiB at a time, less than one huge page,
// and takes all of a larger block (`actual_size`).
class HugePageAllocator final : public SysAllocator {
 public:
  explicit HugePageAllocator(SysAllocator* system) : system_(system) {}

  void* Alloc(size_t size, size_t* actual_size, size_t alignment) override {
    const std::size_t whole = (size + kHugePage - 1) & ~(kHugePage - 1);
    void* block = system_->Alloc(whole, actual_size, std::max<std::size_t>(alignment, kHugePage));
    if (block == nullptr) return nullptr;
    (void)::madvise(block, actual_size ? *actual_size : whole, MADV_HUGEPAGE);
    return block;
  }

 private:
  SysAllocator* system_;
};

}  // namespace

void MapHeapWithHugePages() {
  // Never destroyed: tcmalloc may take memory until the process has ended.
  alignas(HugePageAllocator) static unsigned char storage[sizeof(HugePageAllocator)];
  MallocExtension* extension = MallocExtension::instance();
  extension->SetSystemAllocator(std::construct_at(reinterpret_cast<HugePageAllocator*>(storage),
                                                  extension->GetSystemAllocator()));
}

}  // namespace imposer::server_main
