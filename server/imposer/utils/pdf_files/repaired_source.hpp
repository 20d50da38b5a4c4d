#pragma once
// Sources whose damage QPDF repaired on reading (vexlor::Document::Repairs):
// the log is told of each reading, and what is made of one is the repaired
// document written anew, never its bytes, which would carry the damage.
#include <memory>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/source_file.hpp"

namespace imposer::utils {

// The first repairs that a log line names; the others are counted.
inline constexpr std::size_t kRepairsLogged = 3;

// The log line for a document that needed repair, "" for one that did not:
//   pdf: <name> needed repair on reading: <repair>; <repair>; <repair>; and 4 more
// the whole made fit for one line (base::OnOneLine).
std::string RepairLine(const vexlor::Document& doc, const std::string& name);
// Writes RepairLine to standard error when the document needed repair.
void LogRepairs(const vexlor::Document& doc, const std::string& name);

// Reads every object of the source `doc` (vexlor::Document::ReadEveryObject)
// and tells the log of what needed repair, unless reading it did already.
void ReadEveryObjectOf(vexlor::Document& doc);

// `source` read again and written at `path` atomically with its checksum kept
// (a pages file, used again by later requests), its page tree made
// anew (vexlor::Document::RebuildPageTree): the repaired file, for a source
// whose own bytes would be handed on. The reading is its own, so this may
// run on another thread than the document of that source.
base::Result<void> WriteRepairedSource(std::shared_ptr<const vexlor::SourceFile> source,
                                       const std::string& path);

}  // namespace imposer::utils
