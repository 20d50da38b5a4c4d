/*
 * Implements the reader's single forward pass over an in-memory body. Every read first skips JSON
 * whitespace, then checks the grammar byte by byte while advancing one cursor, and reports bad
 * input through BadByte at zero-based offsets. Objects and arrays hand each member or element to a
 * caller callback that stands before its value, so typed decoding is driven from outside while
 * this code checks the separators and closers. A shared depth counter is raised by both container
 * readers and also checked by Skip, which walks unwanted values with an explicit stack instead of
 * recursion. Numbers are only scanned here as text, and ReadInt and ReadNumber then convert them
 * with std::from_chars.
 */
#include "server/api/json_reader.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>

#include "server/api/literal_quote.hpp"
#include "server/api/utf8.hpp"

namespace imposer::api::json {
namespace {

using base::Error;
using base::Fail;

// Returned by EnterContainer, and by Skip, when opening one more object or array would pass
// kMaxDepth.
IMPOSER_SENTINEL(ErrMaxDepth, "depth: maximum")

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Accepts hex digits in either case; -1 lets ReadHex4 report the offending byte at its own offset.
int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether a syntactically valid number's magnitude is below one, judged by
// the decimal exponent of its first significant digit. Used to tell an
// underflow (read as zero) from an overflow (an error).
bool BelowOne(std::string_view number) {
  std::size_t i = number[0] == '-' ? 1 : 0;
  // exponent ends as the power of ten of the first non-zero digit. Integer digits from that digit
  // on raise it, and leading fraction zeros lower it, so "123" gives 2 and "0.001" gives -3.
  long long exponent = -1;
  bool significant = false;
  for (; i < number.size() && IsDigit(number[i]); ++i) {
    significant = significant || number[i] != '0';
    if (significant) ++exponent;
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]); ++i) {
      if (significant) continue;
      if (number[i] == '0')
        --exponent;
      else
        significant = true;
    }
  }
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative = number[i] == '-';
    if (number[i] == '-' || number[i] == '+') ++i;
    // The text was already validated by ScanNumber, so at least one digit follows the 'e' and its
    // sign. Clamping at one billion keeps the sum from overflowing: "0.001e99999999999999999999"
    // gives -3 + 1000000000, which is not below one, so ReadNumber reports it out of range.
    long long written = 0;
    for (; i < number.size(); ++i)
      written = std::min(written * 10 + (number[i] - '0'), 1'000'000'000LL);
    exponent += negative ? -written : written;
  }
  // Negative means the first significant digit lies after the decimal point; "1e-400" gives 0 -
  // 400.
  return exponent < 0;
}

// Drops the text of a read string or number, so Skip can hold every kind of value in one
// Result<void>.
base::Result<void> Discard(const base::Result<std::string_view>& read) {
  if (!read) return Fail(read.error());
  return {};
}

// Lowers the nesting depth when a container's reading ends, however it ends.
struct DepthScope {
  std::size_t& depth;
  ~DepthScope() { --depth; }
};

}  // namespace

// The byte is shown both as a decimal value and as a quoted literal, so "1" at offset 257 gives
// "unexpected byte 49 '1' at 257".
Error BadByte(std::string_view body, std::size_t offset) {
  const auto byte = static_cast<unsigned char>(body[offset]);
  return Error(fmt::format("unexpected byte {} {} at {}", byte, QuoteByteLiteral(byte), offset));
}

// Skips only space, tab, LF and CR, and leaves pos_ after the returned byte, so callers that
// report that byte use pos_ - 1.
bool Reader::NextToken(unsigned char& c) {
  while (pos_ < body_.size()) {
    c = static_cast<unsigned char>(body_[pos_++]);
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return true;
  }
  return false;
}

bool Reader::AtEnd() {
  unsigned char c;
  if (!NextToken(c)) return true;
  // Steps back over the found byte but keeps the whitespace consumed, so pos_ then stands on the
  // next token; ScanNumber, SkipLiteral, ReadBool and Skip rely on this when they index
  // body_[pos_].
  --pos_;
  return false;
}

base::Result<void> Reader::Consume(unsigned char expected) {
  unsigned char c;
  if (!NextToken(c)) return Fail(ErrUnexpectedEof());
  // NextToken has already moved past the wrong byte, hence pos_ - 1.
  if (c != expected) return Fail(BadByte(body_, pos_ - 1));
  return {};
}

base::Result<void> Reader::EnterContainer() {
  // Checked before the increment, so exactly kMaxDepth nested containers succeed and the next one
  // fails.
  if (depth_ >= kMaxDepth) return Fail(ErrMaxDepth());
  ++depth_;
  return {};
}

base::Result<void> Reader::ReadObject(KeyCallback on_key) {
  if (auto entered = EnterContainer(); !entered) return entered;
  // Built only after EnterContainer succeeded, so a refused container never lowers a count it did
  // not raise.
  DepthScope scope{depth_};
  if (auto open = Consume('{'); !open)
    return Fail(Error::WrapLabel("\"{\" expected", open.error()));
  unsigned char c;
  // The first token after "{" must close the object or open a key; any other byte is reported at
  // its offset without a label.
  if (!NextToken(c)) return Fail(Error::WrapLabel("'\"' or \"}\" expected", ErrUnexpectedEof()));
  if (c == '}') return {};
  if (c != '"') return Fail(BadByte(body_, pos_ - 1));
  // Step back onto the quote so ReadStringView can consume it itself.
  --pos_;
  // One buffer serves every key, so a key that had escapes stays valid only inside its callback;
  // the next key overwrites it.
  std::string scratch;
  for (;;) {
    auto key = ReadStringView(scratch);
    if (!key) return Fail(Error::WrapLabel("field name", key.error()));
    if (auto colon = Consume(':'); !colon)
      return Fail(Error::WrapLabel("\":\" expected", colon.error()));
    // The callback must read or skip the whole value, because the separator check below expects
    // the byte right after it.
    if (auto value = on_key(*key); !value) return Fail(Error::WrapLabel("callback", value.error()));
    if (!NextToken(c)) return Fail(Error::WrapLabel("\",\" or \"}\" expected", ErrUnexpectedEof()));
    if (c == '}') return {};
    // After a comma the loop demands another key, so a trailing comma fails as "field name".
    if (c != ',') return Fail(Error::WrapLabel("\"}\" expected", BadByte(body_, pos_ - 1)));
  }
}

base::Result<void> Reader::ReadArray(ElementCallback on_element) {
  if (auto entered = EnterContainer(); !entered) return entered;
  // As in ReadObject, the count is lowered on every return, including failures inside the
  // callback.
  DepthScope scope{depth_};
  if (auto open = Consume('['); !open)
    return Fail(Error::WrapLabel("\"[\" expected", open.error()));
  unsigned char c;
  if (!NextToken(c)) return Fail(Error::WrapLabel("value or \"]\" expected", ErrUnexpectedEof()));
  if (c == ']') return {};
  // Step back so the callback reads the element from its first byte; a trailing comma therefore
  // reaches the callback at "]" and fails there.
  --pos_;
  for (;;) {
    if (auto element = on_element(); !element)
      return Fail(Error::WrapLabel("callback", element.error()));
    if (!NextToken(c)) return Fail(Error::WrapLabel("\",\" or \"]\" expected", ErrUnexpectedEof()));
    if (c == ']') return {};
    if (c != ',') return Fail(Error::WrapLabel("\"]\" expected", BadByte(body_, pos_ - 1)));
  }
}

base::Result<std::string_view> Reader::ReadStringView(std::string& scratch) {
  if (auto open = Consume('"'); !open) return Fail(open.error());
  // Runs of bytes that need no attention are taken whole.
  const auto scan_plain = [this] {
    const std::size_t start = pos_;
    while (pos_ < body_.size()) {
      const auto c = static_cast<unsigned char>(body_[pos_]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++pos_;
    }
    return body_.substr(start, pos_ - start);
  };
  // Fast path: a string without escapes or control bytes ends at the first quote, and the returned
  // view points into body_ while scratch is left untouched.
  const std::string_view head = scan_plain();
  if (pos_ < body_.size() && body_[pos_] == '"') {
    ++pos_;
    return head;
  }
  // Slow path: the text so far is copied, then each escape is decoded into scratch followed by the
  // next plain run. Bytes from 0x80 on pass through without UTF-8 validation.
  scratch.assign(head);
  for (;;) {
    if (pos_ >= body_.size()) return Fail(ErrUnexpectedEof());
    const auto c = static_cast<unsigned char>(body_[pos_++]);
    if (c == '"') return std::string_view(scratch);
    if (c != '\\') return Fail(BadByte(body_, pos_ - 1));  // a raw control byte
    if (auto escape = ReadEscape(scratch); !escape)
      return Fail(Error::WrapLabel("escape", escape.error()));
    scratch.append(scan_plain());
  }
}

base::Result<void> Reader::ReadString(std::string& out) {
  auto text = ReadStringView(out);
  if (!text) return Fail(text.error());
  // When ReadStringView used out as its scratch, the text is already in place; a view into the
  // body is copied, replacing whatever out held.
  if (text->data() != out.data()) out.assign(*text);
  return {};
}

base::Result<char32_t> Reader::ReadHex4() {
  char32_t value = 0;
  // pos_ advances only after a good digit, so a bad digit is reported at its own offset.
  for (int i = 0; i < 4; ++i, ++pos_) {
    if (pos_ >= body_.size()) return Fail(ErrUnexpectedEof());
    const int digit = HexValue(static_cast<unsigned char>(body_[pos_]));
    if (digit < 0) return Fail(BadByte(body_, pos_));
    value = value << 4 | static_cast<char32_t>(digit);
  }
  return value;
}

base::Result<void> Reader::ReadEscape(std::string& out) {
  if (pos_ >= body_.size()) return Fail(ErrUnexpectedEof());
  switch (body_[pos_++]) {
    case '"':
      out.push_back('"');
      return {};
    case '\\':
      out.push_back('\\');
      return {};
    case '/':
      out.push_back('/');
      return {};
    case 'b':
      out.push_back('\b');
      return {};
    case 'f':
      out.push_back('\f');
      return {};
    case 'n':
      out.push_back('\n');
      return {};
    case 'r':
      out.push_back('\r');
      return {};
    case 't':
      out.push_back('\t');
      return {};
    case 'u':
      break;
    default:
      return Fail(Error::WrapLabel("bad escape", BadByte(body_, pos_ - 1)));
  }
  auto unit = ReadHex4();
  if (!unit) return Fail(Error::WrapLabel("read u4", unit.error()));
  char32_t rune = *unit;
  // A high surrogate joins a directly following low one; otherwise the next
  // escape is read on its own and the lone half becomes U+FFFD.
  if (rune >= 0xD800 && rune <= 0xDBFF && body_.substr(pos_, 2) == "\\u") {
    // The low half is read tentatively, starting just after its backslash-u.
    const std::size_t next_escape = pos_;
    pos_ += 2;
    auto low = ReadHex4();
    if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
      // For D83D and DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      rune = 0x10000 + ((rune - 0xD800) << 10) + (*low - 0xDC00);
    } else {
      // Rewinding to the backslash lets the string loop decode that escape again on its own, so an
      // invalid second escape is reported there with its own offset.
      pos_ = next_escape;
    }
  }
  utf8::Append(out, rune);
  return {};
}

base::Result<std::string_view> Reader::ScanNumber(bool integer) {
  // AtEnd has skipped leading whitespace, so start marks the number's first byte.
  if (AtEnd()) return Fail(ErrUnexpectedEof());
  const std::size_t start = pos_;
  const auto peek = [this]() -> int {
    return pos_ < body_.size() ? static_cast<unsigned char>(body_[pos_]) : -1;
  };
  const auto digits = [&]() -> base::Result<void> {
    if (peek() < 0) return Fail(ErrUnexpectedEof());
    if (!IsDigit(peek())) return Fail(BadByte(body_, pos_));
    while (IsDigit(peek())) ++pos_;
    return {};
  };
  // Only a minus sign may come first; "+1" fails in digits at the plus.
  if (peek() == '-') ++pos_;
  if (peek() == '0') {
    ++pos_;
    // This error carries no offset, unlike BadByte.
    if (IsDigit(peek())) return Fail(Error("digit after leading zero"));
  } else if (auto whole = digits(); !whole) {
    return Fail(whole.error());
  }
  const int next = peek();
  if (integer) {
    // Refusing here stops "2.0" from reading as 2 with ".0" left for the caller.
    if (next == '.' || next == 'e' || next == 'E')
      return Fail(Error::WrapLabel("unexpected floating point character", BadByte(body_, pos_)));
    // The byte after the number is not checked here; the caller's next separator check judges it.
    return body_.substr(start, pos_ - start);
  }
  if (next == '.') {
    ++pos_;
    // A fraction and an exponent each need at least one digit, so "1." and "1e+" fail at the end
    // of the body.
    if (auto fraction = digits(); !fraction) return Fail(fraction.error());
  }
  if (peek() == 'e' || peek() == 'E') {
    ++pos_;
    if (peek() == '+' || peek() == '-') ++pos_;
    if (auto exponent = digits(); !exponent) return Fail(exponent.error());
  }
  // Only the text is returned, so Skip accepts numbers of any magnitude without converting them.
  return body_.substr(start, pos_ - start);
}

base::Result<void> Reader::ReadInt(std::int64_t& out) {
  auto text = ScanNumber(true);
  if (!text) return Fail(text.error());
  // The scanned text is valid, so from_chars can fail here only on range.
  if (std::from_chars(text->data(), text->data() + text->size(), out).ec != std::errc())
    return Fail(Error("value out of range"));
  return {};
}

base::Result<void> Reader::ReadNumber(double& out) {
  auto text = ScanNumber(false);
  if (!text) return Fail(text.error());
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), out);
  // from_chars reports both overflow and underflow as out of range, so BelowOne is needed to tell
  // them apart.
  if (ec == std::errc()) return {};
  if (!BelowOne(*text)) return Fail(Error("value out of range"));
  out = (*text)[0] == '-' ? -0.0 : 0.0;  // underflow: the nearest double is zero
  return {};
}

base::Result<void> Reader::SkipLiteral(std::string_view word) {
  // Matches byte by byte and does not check what follows the word.
  if (AtEnd()) return Fail(ErrUnexpectedEof());
  for (char expected : word) {
    if (pos_ >= body_.size()) return Fail(ErrUnexpectedEof());
    if (body_[pos_] != expected) return Fail(BadByte(body_, pos_));
    ++pos_;
  }
  return {};
}

base::Result<void> Reader::ReadBool(bool& out) {
  if (AtEnd()) return Fail(ErrUnexpectedEof());
  // The first byte picks the word; any byte but 't' is checked against "false", so "null" fails at
  // offset 0.
  out = body_[pos_] == 't';
  return SkipLiteral(out ? "true" : "false");
}

base::Result<void> Reader::Skip() {
  // Open containers are kept as their closing bytes rather than on the call
  // stack, so deep nesting costs no recursion; they count towards the depth.
  std::string closers;
  std::string scratch;
  const auto member_key = [&]() -> base::Result<void> {
    if (auto key = ReadStringView(scratch); !key) return Fail(key.error());
    return Consume(':');
  };
  for (;;) {
    // A value starts here.
    if (AtEnd()) return Fail(ErrUnexpectedEof());
    base::Result<void> value;
    switch (body_[pos_]) {
      case '{':
      case '[': {
        // depth_ counts the containers the caller already opened through ReadObject or ReadArray,
        // so both kinds count against the one limit.
        if (depth_ + closers.size() >= kMaxDepth) return Fail(ErrMaxDepth());
        const char open = body_[pos_++];
        closers.push_back(open == '{' ? '}' : ']');
        unsigned char c;
        if (!NextToken(c)) return Fail(ErrUnexpectedEof());
        // An empty container is a complete value; the break leads on to the closing and separator
        // handling below.
        if (c == static_cast<unsigned char>(closers.back())) {
          closers.pop_back();
          break;
        }
        --pos_;
        // In an array the next value starts here; in an object a key and a colon must come first.
        if (open == '[') continue;
        if (value = member_key(); !value) return value;
        continue;
      }
      case '"':
        value = Discard(ReadStringView(scratch));
        break;
      case 't':
        value = SkipLiteral("true");
        break;
      case 'f':
        value = SkipLiteral("false");
        break;
      case 'n':
        value = SkipLiteral("null");
        break;
      default:
        // Anything else must be a number; a stray byte fails in ScanNumber at its offset.
        value = Discard(ScanNumber(false));
        break;
    }
    if (!value) return value;
    // After a value: close finished containers, or go on to the next member.
    for (;;) {
      // With no container left open the value is complete, and Skip stops right after it without
      // consuming any more bytes.
      if (closers.empty()) return {};
      unsigned char c;
      if (!NextToken(c)) return Fail(ErrUnexpectedEof());
      // A matching closer finishes a container, which is itself a value of the container around
      // it, so the loop looks again for a closer or a comma.
      if (c == static_cast<unsigned char>(closers.back())) {
        closers.pop_back();
        continue;
      }
      // A closer of the wrong kind, such as "}" inside an array, fails here like any stray byte.
      if (c != ',') return Fail(BadByte(body_, pos_ - 1));
      if (closers.back() == '}') {
        if (value = member_key(); !value) return value;
      }
      // Back to read the next value; after a trailing comma that read fails on the closer.
      break;
    }
  }
}

}  // namespace imposer::api::json
