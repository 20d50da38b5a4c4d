/*
 * Reads each gang item's PDF and checks it against the request. For every item in order, the file
 * is opened, its source MD5 is taken, the document is read, and page 1's trim is measured in
 * millimetres. A read failure stops at once as a PDF-info error naming the item. Mismatches
 * between a readable PDF and its item are gathered as field errors under items[<i>]. Once every
 * item has been read, they are returned together as one validation error.
 */
#include "server/imposer/gang/job/item_sources.hpp"

#include <fmt/format.h>

#include <cmath>

#include "pdf/vexlor/source_file.hpp"
#include "server/imposer/stage_errors.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::gang {

namespace {

// How far a given size may be from the trim read, and a back from its front.
constexpr double kSizeTolerance = 0.1;

// Each side must be within 0.1 mm, inclusive: 85.1 against 85 passes, while 85.11 fails.
bool Within(const api::Size& a, const api::Size& b) {
  return std::abs(a.width - b.width) <= kSizeTolerance &&
         std::abs(a.height - b.height) <= kSizeTolerance;
}

// To the micrometre: a size written in points reads back in millimetres
// with a trace of rounding (104.99999999999997), which the answer would
// carry and the same size given in millimetres would not.
double Micrometres(double mm) { return std::round(mm * 1000) / 1000; }

// The page's trim box (TrimBox, else CropBox, else MediaBox) as shown.
base::Result<api::Size> ShownTrim(const vexlor::Document& doc, int number) {
  // Pages are numbered from 1, so page 2 is the back.
  auto page = doc.PageAt(number);
  if (!page) return base::Fail(page.error());
  const vexlor::PageGeometry& geometry = page->Geometry();
  // The trim box's shown size in points is converted by ToMm, then rounded to the micrometre.
  const api::Size trim = utils::ToMm(geometry.ShownSize(geometry.trim_box));
  return api::Size{Micrometres(trim.width), Micrometres(trim.height)};
}

// The item's index and id label the cause, and the whole is wrapped as a PDF-info stage error.
base::Error ReadError(std::size_t index, const api::GangItem& item, const base::Error& cause) {
  return base::Error::Wrap(
      ErrPdfInfo(), base::Error::WrapLabel(fmt::format("items[{}] \"{}\"", index, item.id), cause));
}

base::Result<ItemSource> ReadItem(std::size_t index, const api::GangItem& item) {
  auto file = vexlor::SourceFile::Open(item.filepath.value);
  if (!file) return base::Fail(ReadError(index, item, file.error()));
  // The digest is taken from the source file before ReadPdf takes ownership of it.
  auto md5 = utils::SourceMd5Hex(**file);
  if (!md5) return base::Fail(ReadError(index, item, md5.error()));
  auto doc = utils::ReadPdf(std::move(*file));
  if (!doc) return base::Fail(ReadError(index, item, doc.error()));
  auto trim = ShownTrim(*doc, 1);
  if (!trim) return base::Fail(ReadError(index, item, trim.error()));
  // A back is exactly a second page. Three or more pages leave has_back false, and ItemFailures
  // refuses them.
  const bool has_back = doc->PageCount() == 2;
  return ItemSource{
      .doc = std::move(*doc), .md5 = std::move(*md5), .trim = *trim, .has_back = has_back};
}

// What keeps a PDF that was read from being this item, as field errors.
base::Result<std::vector<api::FieldError>> ItemFailures(const api::GangItem& item,
                                                        const ItemSource& source,
                                                        const api::DuplexAxis& duplex) {
  std::vector<api::FieldError> failed;
  const int pages = source.doc.PageCount();
  // More than two pages is refused outright, and the back's checks are then skipped.
  if (pages > 2) {
    failed.push_back({"filepath", base::Error(fmt::format(
                                      "\"{}\": {} pages; an item has a front and at most a back",
                                      item.id, pages))});
  } else if (source.has_back) {
    // Duplex none is refused here without returning, so a back whose trim also differs is reported
    // in the same answer.
    if (duplex == "none")
      failed.push_back({"filepath", base::Error(fmt::format("\"{}\": a front and a back need "
                                                            "duplex long or short, not none",
                                                            item.id))});
    // A back whose trim cannot be read is not a field error. It returns a failure, which
    // ReadItemSources wraps as a read error.
    auto back = ShownTrim(source.doc, 2);
    if (!back) return base::Fail(back.error());
    if (!Within(*back, source.trim))
      failed.push_back({"filepath", base::Error(fmt::format(
                                        "\"{}\": the back's trim {} differs from the front's {}",
                                        item.id, back->String(), source.trim.String()))});
  }
  // A size is optional when PDFs are read. When one is given, it must match the front's trim.
  if (item.size.IsSet() && !Within(item.size.value, source.trim))
    failed.push_back({"size", base::Error(fmt::format(
                                  "\"{}\": {} differs from the PDF's trim {} by more than "
                                  "0.1 mm",
                                  item.id, item.size.value.String(), source.trim.String()))});
  return failed;
}

}  // namespace

// Reading stops at the first PDF that cannot be read. Field failures, however, are collected
// across all readable items.
base::Result<std::vector<ItemSource>> ReadItemSources(const api::GangRequest& request) {
  std::vector<ItemSource> sources;
  std::vector<api::FieldError> failed;
  for (std::size_t i = 0; i < request.items->size(); ++i) {
    const api::GangItem& item = (*request.items)[i];
    auto source = ReadItem(i, item);
    if (!source) return base::Fail(source.error());
    auto item_failures = ItemFailures(item, *source, request.duplex.value);
    if (!item_failures) return base::Fail(ReadError(i, item, item_failures.error()));
    // Each item's failures nest under its index, such as [1], inside items.
    if (!item_failures->empty())
      failed.push_back(
          {fmt::format("[{}]", i), api::MakeValidationError(std::move(*item_failures))});
    sources.push_back(std::move(*source));
  }
  // Any field failure fails the whole request, and the sources read so far are dropped.
  if (!failed.empty())
    return base::Fail(base::Error::Wrap(
        ErrValidation(),
        api::MakeValidationError({{"items", api::MakeValidationError(std::move(failed))}})));
  return sources;
}

}  // namespace imposer::gang
