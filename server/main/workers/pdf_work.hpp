#pragma once
// Which requests start PDF work. Those run on the worker pool, sized to the
// machine; every other answer (the catalogue, page ordering, errors, CORS)
// takes microseconds and is given at once, so it never waits behind an
// imposition.
#include <string_view>

namespace imposer::server_main {

// True for a POST routed to an operation that uses files (the operation
// table's `uses_files`).
bool StartsPdfWork(std::string_view method, std::string_view target);

}  // namespace imposer::server_main
