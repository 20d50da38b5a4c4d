/*
 * Tests NewError's mapping of failure chains to error kinds: status and code are always 500, the
 * message is the failure's full text, and the kind is found by sentinel identity.
 */
#include "server/main/service/service.hpp"

#include <cerrno>

#include <gtest/gtest.h>

#include "base/os_error.hpp"
#include "pdf/vexlor/errors.hpp"
#include "server/imposer/stage_errors.hpp"

namespace imposer::server_main {
namespace {

using base::Error;

// The order counts: ENOSPC anywhere in the chain wins over file-is-empty wrapped beneath it, and
// the plain pdf-info kind appears only when no earlier sentinel is in the chain, as with ENOENT
// under it.
TEST(ServiceNewError, FindsTheKindByIdentityInTheChainInTheFixedOrder) {
  const Error enospc = base::OsError("write /out/sheets.pdf", ENOSPC);
  const std::pair<Error, std::string_view> cases[] = {
      {Error::Wrap(imposer::ErrMakeSheets(), enospc), "outOfDiskSpace"},
      {Error::Wrap(imposer::ErrPdfInfo(), Error::Wrap(enospc, vexlor::ErrFileIsEmpty())),
       "outOfDiskSpace"},
      {Error::Wrap(imposer::ErrPdfInfo(), vexlor::ErrFileIsEmpty()), "fileIsEmpty"},
      {vexlor::ErrFileIsEmpty(), "fileIsEmpty"},
      {Error::Wrap(imposer::ErrPdfInfo(),
                   Error::Wrap(vexlor::ErrNotPdfFile(), vexlor::ErrNoHeaderVersion())),
       "notPdfFile"},
      {Error::Wrap(imposer::ErrMakePages(), vexlor::ErrPdfV2Unsupported()), "unsupportedPdfV2"},
      {Error::Wrap(imposer::ErrPdfInfo(), vexlor::ErrPdfV2Unsupported()), "unsupportedPdfV2"},
      {Error::Wrap(imposer::ErrPdfInfo(), base::OsError("open /in/a.pdf", ENOENT)), "pdfInfo"},
  };
  Service service;
  for (const auto& [failure, kind] : cases) {
    const api::ErrorStatusCode answer = service.NewError(failure);
    EXPECT_EQ(answer.StatusCode, 500);
    EXPECT_EQ(answer.Response.code, 500);
    EXPECT_EQ(answer.Response.message, failure.text());
    // ASSERT ends the whole test at the first case without a kind, so kind.value is never read
    // unset.
    ASSERT_TRUE(answer.Response.kind.set) << failure.text();
    EXPECT_EQ(answer.Response.kind.value.value, kind) << failure.text();
  }
}

// Only the sentinel objects count: equal text, a new sentinel with the same text, ENOSPC's message
// as plain text, another error number such as EDQUOT, and ENOENT outside the pdf-info sentinel all
// give no kind.
TEST(ServiceNewError, LookAlikeTextsAndOtherErrorNumbersGiveNoKind) {
  const Error cases[] = {
      Error("pdf info: file is empty"),  // same text, not the same objects
      Error::Wrap(Error::Sentinel("not a pdf file"), Error("x")),
      Error("write: no space left on device"),
      base::OsError("write", EDQUOT),
      base::OsError("open /in/a.pdf", ENOENT),
  };
  Service service;
  for (const Error& failure : cases) {
    const api::ErrorStatusCode answer = service.NewError(failure);
    EXPECT_EQ(answer.StatusCode, 500);
    EXPECT_EQ(answer.Response.message, failure.text());
    EXPECT_FALSE(answer.Response.kind.set) << failure.text();
  }
}

}  // namespace
}  // namespace imposer::server_main
