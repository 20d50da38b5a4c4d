/*
 * Plans one imposition without writing files: it reads the source PDF and, when document-on-page
 * size is unset, settles page size, binding and that size against the catalogue entry. It then
 * derives the imposed size, the slot order and the sheet side count. Chained MD5 digests of the
 * settings name the three files inside a directory named by the source bytes' digest. All work
 * happens on a copy of the imposition, which replaces the request's only after every step passes;
 * BuildOutput keeps only the result.
 */
#include "server/imposer/build_output.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/log.hpp"
#include "base/shared_errors.hpp"
#include "base/slash_path.hpp"
#include "server/imposer/cfg_hash.hpp"
#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/ordering/steps.hpp"
#include "server/imposer/page_ordering.hpp"
#include "server/imposer/rendering_config.hpp"
#include "server/imposer/utils/md5.hpp"
#include "server/imposer/utils/pdf_file.hpp"
#include "server/imposer/utils/pdf_info.hpp"

namespace imposer {

api::Size getDocOnPageSize(const api::ResizeMode& resizeMode, double docW, double docH,
                           double pageW, double pageH) {
  const api::Size doc{docW, docH};
  const api::Size page{pageW, pageH};
  // This is the largest scale that keeps both dimensions inside the page. For example, 210x297 on
  // 297x420 gives min(1.414, 1.414), so the result is about 297x420.
  double scale = std::min(pageW / docW, pageH / docH);
  if (resizeMode == "usePdfSize") {
    // Only a source larger in some dimension is scaled, and then the minimum ratio is below 1, so
    // it shrinks; a source no larger in either dimension keeps its size.
    if (!doc.Larger(page)) scale = 1;
  } else if (resizeMode == "fitMaxPageSize") {
    // The source is scaled up or down, except within Equal's 0.1% relative tolerance of the page,
    // where it keeps its own size.
    if (doc.Equal(page)) scale = 1;
  } else {
    base::LogLine(fmt::format("resizeMode='{}' not supported. using scale=1", resizeMode.value));
    scale = 1;
  }
  return {docW * scale, docH * scale};
}

namespace {

// Steps that settle page size, document-on-page size and binding from the
// catalogue entry, noting what changed.
base::Result<void> SettleSizes(api::Imposition& imposition, const api::Size& source,
                               api::ImposeResultImpositionChanges& changes) {
  auto entry = definitions::GetInfo(imposition.nup, imposition.variantId);
  if (!entry) return base::fail(entry.error());

  if (!entry->isSquareIsh) {
    const api::Size& page = imposition.pageSize;
    // The page follows the source's orientation in one direction only. Landscape-default entries
    // turn a landscape page to portrait for a portrait source; the others turn a portrait page to
    // landscape for a landscape source. A square source is neither, so it never swaps.
    const bool swap = entry->isLandscapeOrientationDefault ? page.Landscape() && source.Portrait()
                                                           : page.Portrait() && source.Landscape();
    if (swap) {
      imposition.pageSize = page.Transpose();
      changes.pageSize = imposition.pageSize;
    }
  }

  // This is computed after the possible swap so that it fits the final page size.
  const api::Size docOnPage =
      getDocOnPageSize(imposition.resizeMode, source.width, source.height,
                       imposition.pageSize.width, imposition.pageSize.height);
  imposition.docOnPageSize = docOnPage;

  if (!entry->IsBindingConstraintMet(imposition.BindingType())) {
    // Any binding other than "side" becomes "side".
    imposition.binding =
        imposition.binding == "side" ? api::Binding::Of("top") : api::Binding::Of("side");
    changes.binding = imposition.binding;
  }
  // docOnPageSize is reported as a change only alongside a page-size or binding change, though it
  // is stored on the imposition either way.
  if (changes.pageSize.IsSet() || changes.binding.IsSet()) changes.docOnPageSize = docOnPage;
  return {};
}

api::PdfInfo FileFacts(std::int64_t pages, const api::Size& size, std::string path) {
  api::PdfInfo info;
  info.numberPages = pages;
  info.size = size;
  info.filepath = std::move(path);
  return info;
}

}  // namespace

base::Result<api::ImposeResult> BuildOutput(api::ImposeRequest& request) {
  auto plan = PlanImposition(request);
  if (!plan) return base::fail(plan.error());
  return std::move(plan->result);
}

base::Result<Plan> PlanImposition(api::ImposeRequest& request) {
  auto source = utils::ReadPdf(request.filepath);
  auto original = source ? utils::PdfInfoOf(*source, request.filepath)
                         : base::Result<api::PdfInfo>(base::fail(source.error()));
  // A failed read and a failed info step both come back wrapped in ErrPdfInfo.
  if (!original) return base::fail(base::Error::wrap(base::ErrPdfInfo(), original.error()));

  api::Imposition imposition = request.imposition;
  api::ImposeResult result;
  // A request that already carries docOnPageSize skips SettleSizes, so its page size and binding
  // stay exactly as given.
  if (!imposition.docOnPageSize.IsSet())
    if (auto settled = SettleSizes(imposition, original->size, result.impositionChanges); !settled)
      return base::fail(settled.error());

  auto imposedSize = ImposedSize(imposition);
  if (!imposedSize) return base::fail(imposedSize.error());
  const std::int64_t pageCount = original->numberPages;
  auto slots = GetOrdering(pageCount, imposition);
  if (!slots) return base::fail(slots.error());
  const std::int64_t sheetSides = ordering::SheetSideCount(pageCount, imposition.nup);

  // The digest of the bytes just read, so that the file is read once.
  const std::string sourceDigest = utils::Md5Hex(source->SourceBytes());
  // Plans from the same source bytes share one directory, and the settings digests tell their
  // files apart.
  const std::string outputDir = base::JoinPath({request.outputDirBase, sourceDigest});

  // Each digest feeds the next record, so a page-setting change renames all three files, while an
  // overlay change renames only the sheets file.
  const std::string hashPages = utils::HashMd5(cfgHashPages{
      .DocOnPageSize = imposition.docOnPageSize.value,
      .PageSize = imposition.pageSize,
      .Binding = imposition.binding,
      .IsPerfectBound = imposition.impositionMode == "perfect",
  });
  const std::string hashImposed = utils::HashMd5(cfgHashImposed{
      .HashPages = hashPages,
      .Nup = imposition.nup,
      .VariantId = imposition.variantId,
      .ImpositionMode = imposition.impositionMode,
      .Binding = imposition.binding,
      .ImposedSize = *imposedSize,
      .Duplex = imposition.duplex,
  });
  const std::string hashSheets = utils::HashMd5(cfgHashSheets{
      .HashImposed = hashImposed,
      .Size = imposition.sheetSize,
      .Overlayts = imposition.overlays,
  });

  result.original = std::move(*original);
  result.pages = FileFacts(pageCount, imposition.pageSize,
                           base::JoinPath({outputDir, fmt::format("pages-{}.pdf", hashPages)}));
  result.imposed =
      FileFacts(sheetSides, *imposedSize,
                base::JoinPath({outputDir, fmt::format("imposed-{}.pdf", hashImposed)}));
  const bool noOverlays = !imposition.overlays || imposition.overlays->empty();
  // When the imposed size equals the sheet size within tolerance and there are no overlays, the
  // sheets entry points at the imposed file instead of a file of its own.
  result.sheets =
      FileFacts(sheetSides, imposition.sheetSize,
                imposedSize->Equal(imposition.sheetSize) && noOverlays
                    ? result.imposed.filepath
                    : base::JoinPath({outputDir, fmt::format("sheets-{}.pdf", hashSheets)}));
  result.imposedPageOrderingInfo = std::move(*slots);

  request.imposition = std::move(imposition);
  return Plan{.result = std::move(result), .source = std::move(*source)};
}

}  // namespace imposer
