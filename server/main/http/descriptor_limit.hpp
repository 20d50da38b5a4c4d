#pragma once
// Each open connection takes a file descriptor; the usual soft limit of 1024
// would cap the server far below what its threads can serve.

namespace imposer::server_main {

// Raises the process's soft limit on open files to its hard limit.
void RaiseDescriptorLimit();

}  // namespace imposer::server_main
