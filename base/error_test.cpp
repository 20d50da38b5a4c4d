#include "base/error.hpp"

#include <gtest/gtest.h>

namespace imposer::base {
namespace {

struct StatusPayload {
  int status;
};

TEST(Error, WrapJoinsTextsAndKeepsBothInTheChain) {
  const Error sentinel = Error::sentinel("pdf info");
  const Error cause = Error::sentinel("file is empty");
  const Error wrapped = Error::wrap(sentinel, cause);
  EXPECT_EQ(wrapped.text(), "pdf info: file is empty");
  EXPECT_TRUE(is(wrapped, sentinel));
  EXPECT_TRUE(is(wrapped, cause));
}

TEST(Error, IdentityNotTextDecides) {
  const Error a = Error::sentinel("file is empty");
  const Error b = Error::sentinel("file is empty");
  EXPECT_TRUE(is(a, a));
  EXPECT_FALSE(is(a, b));
  EXPECT_FALSE(is(Error::wrap_label("validate", a), b));
}

TEST(Error, LabelsNestAndAsFindsDeepPayload) {
  const Error inner = Error::with_payload("operation X: decode request: y", StatusPayload{400});
  const Error outer = Error::wrap_label("a", Error::wrap_label("b", inner));
  EXPECT_EQ(outer.text(), "a: b: operation X: decode request: y");
  ASSERT_NE(as<StatusPayload>(outer), nullptr);
  EXPECT_EQ(as<StatusPayload>(outer)->status, 400);
  EXPECT_EQ(as<int>(outer), nullptr);
}

TEST(Error, AsTakesTheFirstPayloadDepthFirst) {
  const Error first = Error::with_payload("first", StatusPayload{1});
  const Error second = Error::with_payload("second", StatusPayload{2});
  const Error joined = Error::wrap(first, second);
  EXPECT_EQ(as<StatusPayload>(joined)->status, 1);
}

TEST(Error, ChainTextShowsTheCausesTheTextHides) {
  const Error timeout("svg: rendering timed out");
  const Error hidden = Error::with_cause("could not create overlay pdf #0", timeout);
  EXPECT_EQ(hidden.text(), "could not create overlay pdf #0");
  EXPECT_TRUE(is(hidden, timeout));
  const Error staged = Error::wrap(Error::sentinel("make sheets"), hidden);
  EXPECT_EQ(ChainText(staged),
            "make sheets: could not create overlay pdf #0 (cause: svg: rendering timed out)");
  // Causes already in the text are not repeated.
  EXPECT_EQ(ChainText(Error::wrap_label("a", timeout)), "a: svg: rendering timed out");
}

}  // namespace
}  // namespace imposer::base
