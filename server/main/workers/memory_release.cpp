#include "server/main/workers/memory_release.hpp"

#include <malloc.h>
#include <sys/prctl.h>

#include <limits>

// The service's executable runs on tcmalloc (server/main/CMakeLists.txt): a
// document's object graph is millions of small blocks, which it allocates
// and frees in a fraction of the C library's time, and with less memory.
// Binaries without it (the tests) keep the C library's allocator: these
// functions serve either, asking which through its extension's symbols.
extern "C" {
int MallocExtension_GetNumericProperty(const char* property, size_t* value) __attribute__((weak));
void MallocExtension_ReleaseFreeMemory() __attribute__((weak));
}

namespace imposer::server_main {
namespace {

bool OnTcmalloc() {
  return MallocExtension_ReleaseFreeMemory != nullptr &&
         MallocExtension_GetNumericProperty != nullptr;
}

// Free memory the allocator holds and could give back to the system.
std::size_t FreeHeld() {
  if (!OnTcmalloc()) return ::mallinfo2().fordblks;
  std::size_t free_bytes = 0;
  if (!MallocExtension_GetNumericProperty("tcmalloc.pageheap_free_bytes", &free_bytes)) return 0;
  return free_bytes;
}

}  // namespace

// tcmalloc takes no such settings: it keeps large blocks in its page heap,
// where ReturnFreedMemory finds them.
void TuneAllocatorForServing() {
  if (OnTcmalloc()) return;
  // Setting either bound turns off the allocator's own adjusting of both.
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeAllocationBytes));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kLargeAllocationBytes));
}

void TuneAllocatorForJobs() {
  if (OnTcmalloc()) return;
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest the allocator takes
  ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

void ReturnFreedMemory() {
  if (OnTcmalloc()) {
    MallocExtension_ReleaseFreeMemory();
    return;
  }
  ::malloc_trim(0);
}

void ReturnFreedMemoryBeyond(std::size_t kept_bytes) {
  if (FreeHeld() > kept_bytes) ReturnFreedMemory();
}

// A kernel without transparent huge pages refuses the call, and has none to refuse.
void AllowHugePages(bool allowed) { (void)::prctl(PR_SET_THP_DISABLE, allowed ? 0 : 1, 0, 0, 0); }

}  // namespace imposer::server_main
