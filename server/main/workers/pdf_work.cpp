/*
 * Decides whether a request goes to the PDF worker pool, judging by method and routed operation.
 */
#include "server/main/workers/pdf_work.hpp"

#include "server/api/operations.hpp"
#include "server/api/route_path.hpp"

namespace imposer::server_main {

bool StartsPdfWork(std::string_view method, std::string_view target) {
  // The method must match exactly and in case, so "post" is refused.
  if (method != "POST") return false;
  const api::OperationInfo* operation = api::RoutedOperation(target);
  return operation && operation->uses_files;
}

}  // namespace imposer::server_main
