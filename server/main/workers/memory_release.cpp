#include "server/main/workers/memory_release.hpp"

#include <malloc.h>

#include <limits>

namespace imposer::server_main {

void TuneAllocatorForServing() {
  // Setting either bound turns off the allocator's own adjusting of both.
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeAllocationBytes));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kLargeAllocationBytes));
}

void TuneAllocatorForJobs() {
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest the allocator takes
  ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

void ReturnFreedMemory() { ::malloc_trim(0); }

void ReturnFreedMemoryBeyond(std::size_t kept_bytes) {
  if (::mallinfo2().fordblks > kept_bytes) ReturnFreedMemory();
}

}  // namespace imposer::server_main
