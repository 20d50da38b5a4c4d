#pragma once
// A streaming JSON reader over a body held whole in memory: one pass, no
// document tree, positions reported as zero-based byte offsets. Its error
// texts reach clients verbatim.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/error.hpp"
#include "base/sentinel.hpp"

namespace imposer::api::json {

// Objects and arrays nested deeper than this fail with "depth: maximum".
inline constexpr std::size_t kMaxDepth = 10000;

// A non-owning reference to a callable, so the reader's loops stay out of
// line while the callbacks are lambdas of the caller.
template <class Signature>
class FunctionRef;
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
           std::is_invocable_r_v<R, F&, Args...>)
      FunctionRef(F&& f)  // NOLINT: implicit, like std::function
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* object, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
        }) {}
  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

class Reader {
 public:
  using KeyCallback = FunctionRef<base::Result<void>(std::string_view key)>;
  using ElementCallback = FunctionRef<base::Result<void>()>;

  explicit Reader(std::string_view body) : body_(body) {}
  // The body must outlive the reader, so a temporary string is refused.
  template <class S>
  requires std::is_same_v<S, std::string>
  explicit Reader(S&&) = delete;

  // Calls `on_key` once per member with the key (escapes resolved) while the
  // reader stands before the member's value; the callback must consume it.
  base::Result<void> ReadObject(KeyCallback on_key);
  // Calls `on_element` once per element, standing before it.
  base::Result<void> ReadArray(ElementCallback on_element);

  base::Result<void> ReadString(std::string& out);
  // The string's text: a view into the body when it has no escapes, else
  // into `scratch`.
  base::Result<std::string_view> ReadStringView(std::string& scratch);
  base::Result<void> ReadInt(std::int64_t& out);
  base::Result<void> ReadNumber(double& out);
  base::Result<void> ReadBool(bool& out);
  // Steps over any well-formed value, null included, without building it.
  base::Result<void> Skip();

  // True when only whitespace is left.
  bool AtEnd();
  std::size_t offset() const { return pos_; }

 private:
  // The next byte after whitespace, consumed; false at the end of the body.
  bool NextToken(unsigned char& c);
  base::Result<void> Consume(unsigned char expected);
  base::Result<void> ReadEscape(std::string& out);
  base::Result<char32_t> ReadHex4();
  // The text of a number; `integer` refuses a fraction or exponent.
  base::Result<std::string_view> ScanNumber(bool integer);
  base::Result<void> SkipLiteral(std::string_view word);
  base::Result<void> EnterContainer();

  std::string_view body_;
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
};

// "unexpected byte %d %q at %d" for the byte of the body at `offset`.
base::Error BadByte(std::string_view body, std::size_t offset);
IMPOSER_SENTINEL(ErrUnexpectedEof, "unexpected EOF")

}  // namespace imposer::api::json
