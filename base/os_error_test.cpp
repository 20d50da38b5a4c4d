#include "base/os_error.hpp"

#include <cerrno>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(OsError, TextIsContextThenLowerCaseSystemMessage) {
  EXPECT_EQ(ErrorFromErrno(ENOSPC, "write /out/a.pdf").text(), "write /out/a.pdf: no space left on device");
  EXPECT_EQ(ErrorFromErrno(ENOENT).text(), "no such file or directory");
}

TEST(OsError, FoundByNumberAnywhereInTheChain) {
  const Error nospace = ErrorFromErrno(ENOSPC, "write");
  const Error chain = Error::wrap_label("make sheets", Error::wrap(Error::sentinel("impose"), nospace));
  EXPECT_TRUE(HasOsError(chain, ENOSPC));
  EXPECT_FALSE(HasOsError(chain, EIO));
  EXPECT_FALSE(HasOsError(Error("no space left on device"), ENOSPC));  // the text alone does not count
}

TEST(OsError, LaterNodesAreSearchedWhenAnEarlierOneHasAnotherNumber) {
  const Error chain = Error::wrap(ErrorFromErrno(EACCES, "open"), ErrorFromErrno(ENOSPC, "write"));
  EXPECT_TRUE(HasOsError(chain, ENOSPC));
  EXPECT_EQ(as<OsError>(chain)->number, EACCES);
}

}  // namespace
}  // namespace base
