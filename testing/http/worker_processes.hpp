#pragma once
// The server's PDF workers as a test sees them from /proc: its child
// processes, the processor time they use, and whether they still run.
#include <sys/types.h>

#include <chrono>
#include <vector>

namespace imposer::imposer_test {

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent);

// The processor time a process has used so far, in clock ticks; -1 once it
// is gone.
long CpuTicks(pid_t pid);

// The first child of `parent` seen using the processor (a tenth of a second
// of it within `within`), or 0.
pid_t BusyChild(pid_t parent, std::chrono::seconds within = std::chrono::seconds(60));

// True once `pid` has ended (gone, or a zombie nobody reaps) within `within`.
bool Ends(pid_t pid, std::chrono::seconds within);

}  // namespace imposer::imposer_test
