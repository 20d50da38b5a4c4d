#include "server/main/service/public_documents.hpp"

#include <string>

#include "server/api/openapi.hpp"
#include "server/main/service/preview_page.hpp"

namespace imposer::server_main {

std::vector<api::StaticResource> PublicDocuments() {
  return {
      {"/", "text/html; charset=utf-8", std::string(PreviewPage())},
      {"/openapi.json", "application/json", api::OpenApiDocument()},
      {"/docs", "text/html; charset=utf-8", std::string(DocsPage())},
  };
}

}  // namespace imposer::server_main
