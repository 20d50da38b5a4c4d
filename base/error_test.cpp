/*
 * Checks the Error chain rules: wrapped texts are joined with ": ", matching goes by node identity
 * rather than text, As finds payloads depth first through nested labels, and ChainText adds only
 * the causes missing from the text.
 */
#include "base/error.hpp"

#include <gtest/gtest.h>

namespace imposer::base {
namespace {

// A payload type of its own, so As<StatusPayload> finds only what these tests put in the chain.
struct StatusPayload {
  int status;
};

TEST(Error, WrapJoinsTextsAndKeepsBothInTheChain) {
  const Error sentinel = Error::Sentinel("pdf info");
  const Error cause = Error::Sentinel("file is empty");
  const Error wrapped = Error::Wrap(sentinel, cause);
  EXPECT_EQ(wrapped.text(), "pdf info: file is empty");
  EXPECT_TRUE(Is(wrapped, sentinel));
  EXPECT_TRUE(Is(wrapped, cause));
}

TEST(Error, IdentityNotTextDecides) {
  const Error a = Error::Sentinel("file is empty");
  const Error b = Error::Sentinel("file is empty");
  EXPECT_TRUE(Is(a, a));
  // Same text, separate sentinels: b is not in a's chain, even when a is wrapped.
  EXPECT_FALSE(Is(a, b));
  EXPECT_FALSE(Is(Error::WrapLabel("validate", a), b));
}

TEST(Error, LabelsNestAndAsFindsDeepPayload) {
  const Error inner = Error::WithPayload("operation X: decode request: y", StatusPayload{400});
  const Error outer = Error::WrapLabel("a", Error::WrapLabel("b", inner));
  EXPECT_EQ(outer.text(), "a: b: operation X: decode request: y");
  ASSERT_NE(As<StatusPayload>(outer), nullptr);
  EXPECT_EQ(As<StatusPayload>(outer)->status, 400);
  // No node holds an int payload, so the walk over every node ends in nullptr.
  EXPECT_EQ(As<int>(outer), nullptr);
}

TEST(Error, AsTakesTheFirstPayloadDepthFirst) {
  const Error first = Error::WithPayload("first", StatusPayload{1});
  const Error second = Error::WithPayload("second", StatusPayload{2});
  const Error joined = Error::Wrap(first, second);
  // Depth first visits first before second, so status 1 wins although both nodes match.
  EXPECT_EQ(As<StatusPayload>(joined)->status, 1);
}

TEST(Error, ChainTextShowsTheCausesTheTextHides) {
  const Error timeout("svg: rendering timed out");
  const Error hidden = Error::WithCause("could not create overlay pdf #0", timeout);
  EXPECT_EQ(hidden.text(), "could not create overlay pdf #0");
  EXPECT_TRUE(Is(hidden, timeout));
  // The outer text already contains hidden's text, so only the timeout, which appears in no text,
  // is added in parentheses.
  const Error staged = Error::Wrap(Error::Sentinel("make sheets"), hidden);
  EXPECT_EQ(ChainText(staged),
            "make sheets: could not create overlay pdf #0 (cause: svg: rendering timed out)");
  // Causes already in the text are not repeated.
  EXPECT_EQ(ChainText(Error::WrapLabel("a", timeout)), "a: svg: rendering timed out");
}

}  // namespace
}  // namespace imposer::base
