#include "base/os_error.hpp"

#include <cerrno>

#include <gtest/gtest.h>

namespace imposer::base {
namespace {

TEST(OsError, TextIsContextThenLowerCaseSystemMessage) {
  EXPECT_EQ(os_error("write /out/a.pdf", ENOSPC).text(),
            "write /out/a.pdf: no space left on device");
  EXPECT_EQ(os_error("", ENOENT).text(), "no such file or directory");
}

TEST(OsError, NumberDefaultsToErrno) {
  errno = ENOSPC;
  const Error err = os_error("write");
  EXPECT_EQ(as<OsError>(err)->number, ENOSPC);
}

TEST(OsError, FoundByNumberAnywhereInTheChain) {
  const Error nospace = os_error("write", ENOSPC);
  const Error chain =
      Error::wrap_label("make sheets", Error::wrap(Error::sentinel("impose"), nospace));
  EXPECT_TRUE(HasOsError(chain, ENOSPC));
  EXPECT_FALSE(HasOsError(chain, EIO));
  EXPECT_FALSE(
      HasOsError(Error("no space left on device"), ENOSPC));  // the text alone does not count
}

TEST(OsError, LaterNodesAreSearchedWhenAnEarlierOneHasAnotherNumber) {
  const Error chain = Error::wrap(os_error("open", EACCES), os_error("write", ENOSPC));
  EXPECT_TRUE(HasOsError(chain, ENOSPC));
  EXPECT_EQ(as<OsError>(chain)->number, EACCES);
}

}  // namespace
}  // namespace imposer::base
