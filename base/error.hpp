#pragma once
// Errors are values: an immutable, cheaply copied handle to a node holding a
// message, an optional typed payload and the causes it wraps. Identity (the
// node pointer), not text, is what `Is` compares.
#include <any>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace imposer::base {

class Error {
 public:
  // A plain error with a message and no causes.
  explicit Error(std::string message);

  // A fixed error made once; callers keep the returned handle and compare by identity.
  static Error Sentinel(std::string message) { return Error(std::move(message)); }

  // "%w: %w": text "first: second", both kept in the chain.
  static Error Wrap(const Error& first, const Error& second);

  // "label: cause"; the label is text only, the cause stays in the chain.
  static Error WrapLabel(std::string_view label, const Error& cause);

  // An error whose text is `message` alone while `cause` stays in the chain,
  // for texts that clients match but whose cause the operator needs.
  static Error WithCause(std::string message, const Error& cause) {
    return Error(std::move(message), {}, {cause});
  }
  // An error carrying a typed payload (found later with `As<T>`), wrapping optional causes.
  template <class Payload>
  static Error WithPayload(std::string message, Payload payload, std::vector<Error> causes = {}) {
    return Error(std::move(message), std::any(std::move(payload)), std::move(causes));
  }

  const std::string& text() const { return node_->text; }
  const std::vector<Error>& causes() const { return node_->causes; }
  const std::any& payload() const { return node_->payload; }

  bool SameAs(const Error& other) const { return node_ == other.node_; }

 private:
  struct Node {
    std::string text;
    std::any payload;
    std::vector<Error> causes;
  };
  Error(std::string message, std::any payload, std::vector<Error> causes);

  std::shared_ptr<const Node> node_;
};

// True when `target` (by identity) is `err` or anywhere in its chain.
bool Is(const Error& err, const Error& target);

// The text with every cause that the text does not already show, depth
// first: "could not create overlay pdf #0 (cause: svg: timed out)". For logs.
std::string ChainText(const Error& err);

// The first payload of type T in a depth-first walk of the chain, or nullptr.
template <class T>
const T* As(const Error& err) {
  if (const T* p = std::any_cast<T>(&err.payload())) return p;
  for (const Error& cause : err.causes())
    if (const T* p = As<T>(cause)) return p;
  return nullptr;
}

// std::expected with a failure that cannot be dropped silently: a call whose
// Result is ignored warns. Where dropping is intended, say so with a (void) cast.
template <class T>
class [[nodiscard]] Result : public std::expected<T, Error> {
  using Expected = std::expected<T, Error>;

 public:
  using Expected::Expected;
  Result() = default;
  Result(const Expected& other) : Expected(other) {}
  Result(Expected&& other) : Expected(std::move(other)) {}
};

inline std::unexpected<Error> Fail(Error err) { return std::unexpected<Error>(std::move(err)); }
inline std::unexpected<Error> Fail(std::string message) {
  return std::unexpected<Error>(Error(std::move(message)));
}

}  // namespace imposer::base
