#pragma once
// The sheets file of one layout of a gang run: every copy of every item
// placed on the press sheet as its plan says, fronts and backs, with the
// printer's marks asked for.
#include <cstddef>
#include <span>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/source_file.hpp"
#include "server/imposer/gang/gang_plan.hpp"

namespace imposer::gang {

struct SheetsOptions {
  api::Size sheet;         // the press sheet, mm
  api::DuplexAxis duplex;  // none: the front side only
  double bleed = 0;        // artwork kept beyond each trim, mm
  prepress::MarkOptions marks;
  std::string slug_name;  // what the slug names the gang by
};

// The PDF of `plan.layouts[index]`: one page of the sheet's size per side
// (the front, then the back unless duplex is none). `items[i]` is item i's
// artwork, page 1 its front and page 2 its back when it has one; each page
// is written once and placed as a form at every copy.
base::Result<vexlor::SharedBytes> WriteLayoutSheets(const Plan& plan, std::size_t index,
                                                    std::span<const vexlor::Document> items,
                                                    const SheetsOptions& options);

}  // namespace imposer::gang
