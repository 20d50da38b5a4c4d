#include "server/main/memory_release.hpp"

#include <malloc.h>

namespace imposer::server_main {

void TuneAllocatorForServing() {
  // Setting either bound turns off the allocator's own adjusting of both.
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeAllocationBytes));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kLargeAllocationBytes));
}

void ReturnFreedMemory() { ::malloc_trim(0); }

}  // namespace imposer::server_main
