/*
 * Builds error values and walks their cause chains. Each constructor makes one immutable shared
 * node. The Wrap helpers join texts with ": " and keep the wrapped errors as causes. ChainText and
 * Is both recurse depth first through those causes, one for display and one for identity matching.
 */
#include "base/error.hpp"

namespace imposer::base {

Error::Error(std::string message) : Error(std::move(message), {}, {}) {}

Error::Error(std::string message, std::any payload, std::vector<Error> causes)
    : node_(std::make_shared<const Node>(
          Node{std::move(message), std::move(payload), std::move(causes)})) {}

Error Error::Wrap(const Error& first, const Error& second) {
  // Both errors become causes, so Is finds either one. For first "pdf info" and second "file is
  // empty" the text is "pdf info: file is empty".
  return Error(first.text() + ": " + second.text(), {}, {first, second});
}

Error Error::WrapLabel(std::string_view label, const Error& cause) {
  std::string text(label);
  text += ": ";
  text += cause.text();
  return Error(std::move(text), {}, {cause});
}

namespace {

// A cause is appended only when its text is not a substring of its direct parent's text. The
// recursion still goes into every cause, so a hidden grandchild under a visible child still shows.
void AppendHiddenCauses(const Error& err, std::string& out) {
  for (const Error& cause : err.causes()) {
    if (err.text().find(cause.text()) == std::string::npos) {
      out += " (cause: ";
      out += cause.text();
      out += ")";
    }
    AppendHiddenCauses(cause, out);
  }
}

}  // namespace

std::string ChainText(const Error& err) {
  std::string out = err.text();
  AppendHiddenCauses(err, out);
  return out;
}

bool Is(const Error& err, const Error& target) {
  // Matching is by identity only: two sentinels with equal text are different nodes and never
  // match.
  if (err.SameAs(target)) return true;
  for (const Error& cause : err.causes())
    if (Is(cause, target)) return true;
  return false;
}

}  // namespace imposer::base
