/*
 * Checks OsError texts and payloads, and that HasOsError matches numbers anywhere in a chain
 * rather than texts.
 */
#include "base/os_error.hpp"

#include <cerrno>

#include <gtest/gtest.h>

namespace imposer::base {
namespace {

TEST(OsError, TextIsContextThenLowerCaseSystemMessage) {
  EXPECT_EQ(OsError("write /out/a.pdf", ENOSPC).text(),
            "write /out/a.pdf: no space left on device");
  EXPECT_EQ(OsError("", ENOENT).text(), "no such file or directory");
}

TEST(OsError, NumberDefaultsToErrno) {
  // Set just before the call, because the default argument reads errno at the moment OsError is
  // called.
  errno = ENOSPC;
  const Error err = OsError("write");
  EXPECT_EQ(As<OsErrorNumber>(err)->number, ENOSPC);
}

TEST(OsError, FoundByNumberAnywhereInTheChain) {
  const Error nospace = OsError("write", ENOSPC);
  const Error chain =
      Error::WrapLabel("make sheets", Error::Wrap(Error::Sentinel("impose"), nospace));
  EXPECT_TRUE(HasOsError(chain, ENOSPC));
  EXPECT_FALSE(HasOsError(chain, EIO));
  EXPECT_FALSE(
      HasOsError(Error("no space left on device"), ENOSPC));  // the text alone does not count
}

TEST(OsError, LaterNodesAreSearchedWhenAnEarlierOneHasAnotherNumber) {
  // EACCES comes first depth first, so As stops there while HasOsError goes on to find ENOSPC.
  const Error chain = Error::Wrap(OsError("open", EACCES), OsError("write", ENOSPC));
  EXPECT_TRUE(HasOsError(chain, ENOSPC));
  EXPECT_EQ(As<OsErrorNumber>(chain)->number, EACCES);
}

}  // namespace
}  // namespace imposer::base
