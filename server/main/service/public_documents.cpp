/*
 * Assembles the documents answered to GET: the fixed ones get their body once, here, while health
 * and metrics get a callback that makes the answer each time it is asked for.
 */
#include "server/main/service/public_documents.hpp"

#include <string>

#include "server/api/openapi.hpp"
#include "server/api/status_documents.hpp"
#include "server/main/service/page_icon.hpp"
#include "server/main/service/preview_page.hpp"

namespace imposer::server_main {

std::vector<api::Resource> PublicDocuments(const Health* health, const ServiceMetrics* metrics) {
  // The icon comes from the preview page, so both show the same picture; it is empty if the page
  // links no data-URL icon.
  std::vector<api::Resource> documents{
      {"/", "text/html; charset=utf-8", std::string(PreviewPage()), {}},
      {"/openapi.json", "application/json", api::OpenApiDocument(), {}},
      {"/docs", "text/html; charset=utf-8", std::string(DocsPage()), {}},
      // Browsers ask for it on any page they show, the JSON answers too.
      {"/favicon.ico", "image/svg+xml", LinkedSvgIcon(PreviewPage()), {}},
  };
  // The lambdas keep the pointers, which is why `health` and `metrics` must outlive the documents.
  if (health)
    documents.push_back(
        {"/healthz", "application/json", "", [health] { return health->Answer(); }});
  if (metrics)
    documents.push_back({"/metrics", "text/plain; version=0.0.4; charset=utf-8", "",
                         [metrics] { return api::ResourceAnswer{.body = metrics->Text()}; }});
  return documents;
}

}  // namespace imposer::server_main
