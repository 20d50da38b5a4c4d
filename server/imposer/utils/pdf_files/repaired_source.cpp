/*
 * Builds the log line for a document that QPDF repaired, reads every object while logging repairs
 * only once, and rewrites a source as a new repaired file. RepairLine feeds LogRepairs, and
 * ReadEveryObjectOf calls LogRepairs only when the document had no repairs before its full read.
 */
#include "server/imposer/utils/pdf_files/repaired_source.hpp"

#include <fmt/format.h>

#include "base/log.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"

namespace imposer::utils {

std::string RepairLine(const vexlor::Document& doc, const std::string& name) {
  const std::vector<std::string>& repairs = doc.Repairs();
  if (repairs.empty()) return "";
  std::string line = fmt::format("pdf: {} needed repair on reading: ", name);
  // With five repairs and kRepairsLogged of 3, the line names the first three joined by "; " and
  // then adds "; and 2 more".
  for (std::size_t i = 0; i < repairs.size() && i < kRepairsLogged; ++i)
    line += (i == 0 ? "" : "; ") + repairs[i];
  if (repairs.size() > kRepairsLogged)
    line += fmt::format("; and {} more", repairs.size() - kRepairsLogged);
  return base::OnOneLine(line);
}

void LogRepairs(const vexlor::Document& doc, const std::string& name) {
  if (const std::string line = RepairLine(doc, name); !line.empty()) base::LogLine(line);
}

void ReadEveryObjectOf(vexlor::Document& doc) {
  // This is taken before the full read: a document that already had repairs counts as logged, so
  // nothing more is logged for it.
  const bool logged = !doc.Repairs().empty();
  doc.ReadEveryObject();
  if (!logged && doc.Source()) LogRepairs(doc, doc.Source()->Name());
}

base::Result<void> WriteRepairedSource(std::shared_ptr<const vexlor::SourceFile> source,
                                       const std::string& path) {
  auto doc = vexlor::Document::Read(std::move(source));
  if (!doc) return base::Fail(doc.error());
  // The page tree is rebuilt before writing; if the rebuild fails, its error is returned and
  // nothing is written.
  if (auto rebuilt = doc->RebuildPageTree(); !rebuilt) return rebuilt;
  return WritePdf(*doc, path, Checksum::kKept);
}

}  // namespace imposer::utils
