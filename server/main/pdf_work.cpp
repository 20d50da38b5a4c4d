/*
 * Tells whether a request starts PDF work: it must be a POST, and RoutePath must give a path for
 * the target that matches one of the five listed paths.
 */
#include "server/main/pdf_work.hpp"

#include <algorithm>
#include <array>

#include "server/api/route_path.hpp"

namespace imposer::server_main {

bool StartsPdfWork(std::string_view method, std::string_view target) {
  static constexpr std::array<std::string_view, 5> kPdfPaths = {
      "/impose", "/export", "/export-numbered", "/generate-numbered", "/info"};
  if (method != "POST") return false;
  const auto path = api::RoutePath(target);
  return path && std::ranges::find(kPdfPaths, *path) != kPdfPaths.end();
}

}  // namespace imposer::server_main
