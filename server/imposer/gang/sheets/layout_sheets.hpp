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
  api::DuplexAxis duplex;  // long or short: a back side too; else the front only
  double bleed = 0;        // artwork kept beyond each trim, mm
  prepress::MarkOptions marks;
  std::string slug_name;        // what the slug names the gang by
  api::BackOffset back_offset;  // how far the back side, copies and marks, moves (mm)
};

// The PDF of `plan.layouts[index]`: one page of the sheet's size per side
// (the front, then the back when duplex is long or short). `items[i]` is
// item i's artwork, page 1 its front and page 2 its back when it has one;
// each page is written once and placed as a form at every copy, its trim
// on the copy's place. The same inputs give the same bytes. Fails for a
// sheet without a size ("gang sheets: a sheet of 0.0x0.0mm"), an index
// beyond the layouts ("gang sheets: no layout 3 in a plan of 2"), a
// placement of an item beyond `items` ("gang sheets: item 3 placed, of 2
// items given"), a page whose trim is not its place's size, give or take
// 0.5 mm ("gang sheets: item 1 page 1 is 50.0x50.0mm, its place
// 85.0x55.0mm", items counted from 1), and with the errors of reading the
// items' pages.
base::Result<vexlor::SharedBytes> WriteLayoutSheets(const Plan& plan, std::size_t index,
                                                    std::span<const vexlor::Document> items,
                                                    const SheetsOptions& options);

}  // namespace imposer::gang
