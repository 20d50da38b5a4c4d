#pragma once
// The building blocks every API record is described with: optional wrappers,
// string enumerations, three-state lists and field descriptors. Records list
// their fields once (`Fields()`); generic code decodes, validates, encodes and
// renders them from that list.
#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace imposer::api {

// An optional value: the value and a set flag; unset holds the zero value.
template <class T>
struct Opt {
  T value{};
  bool set = false;

  Opt() = default;
  Opt(T v) : value(std::move(v)), set(true) {}  // NOLINT: implicit, like assigning a set value

  bool IsSet() const { return set; }
  void SetTo(T v) {
    value = std::move(v);
    set = true;
  }
  T Or(T fallback) const { return set ? value : fallback; }
  void Reset() {
    value = T{};
    set = false;
  }
  friend bool operator==(const Opt&, const Opt&) = default;
};

// Reached only while checking a literal at compile time, where calling it is
// the error: the literal is not among the enumeration's values.
inline void NotAValueOfTheEnumeration() {}

// One listed value of an enumeration and what it means to a client.
struct ValueDescription {
  std::string_view value;
  std::string_view description;
};

// A string enumeration: any text decodes; validation refuses unlisted values.
// Tag provides `name` and the listed `values`; a Tag that reaches clients also
// provides `description` and `value_descriptions`, one per value in order.
template <class Tag>
struct Enum {
  std::string value;

  // A value written in the code, checked against the table when compiled, so
  // a misspelled comparison or construction does not build.
  struct Literal {
    std::string_view text;
    consteval Literal(const char* literal) : text(literal) {  // NOLINT: implicit from a literal
      if (std::find(Tag::values.begin(), Tag::values.end(), text) == Tag::values.end())
        NotAValueOfTheEnumeration();
    }
  };

  Enum() = default;
  // From unchecked text, as decoding reads it: explicit, so that no text
  // becomes a value unseen; values written in the code use Of.
  explicit Enum(std::string v) : value(std::move(v)) {}

  // A listed value, checked when compiled: `BindingType::Of("short")`, or
  // assigned: `binding = "side"`.
  static Enum Of(Literal literal) { return Enum(std::string(literal.text)); }
  Enum& operator=(Literal literal) {
    value = literal.text;
    return *this;
  }

  static constexpr std::string_view name() { return Tag::name; }
  static constexpr const auto& values() { return Tag::values; }
  bool IsListed() const {
    return std::find(Tag::values.begin(), Tag::values.end(), value) != Tag::values.end();
  }

  // Only another Enum of the same kind or a checked literal compares: the
  // template takes no conversion from text, so `e == "typo"` cannot fall
  // back to an unchecked Enum built from it.
  template <class A, class B>
  requires std::same_as<A, Enum> && std::same_as<B, Enum>
  friend bool operator==(const A& a, const B& b) { return a.value == b.value; }
  bool operator==(Literal literal) const { return value == literal.text; }
};

// A list that tells absent (nullopt), empty and non-empty apart.
template <class T>
using List = std::optional<std::vector<T>>;

// Constraints a field may carry; the rest (listed value, valid record, each
// element valid, list must be present) follow from the field's type and
// required flag.
struct NoCheck {};
struct MinInt {
  std::int64_t min;
};
struct IntRange {
  std::int64_t min;
  std::int64_t max;
};  // both ends included
struct MinNum {
  double min;
};  // also refuses NaN and infinities
struct NumRange {
  double min;
  double max;
};  // both ends included; also refuses NaN and infinities
struct MinLen {
  std::int64_t min;
};  // length in code points
// A name made of 1 to `max` of the characters A-Z, a-z, 0-9, '.', '_' and '-'.
struct NameChars {
  std::int64_t max;
};
// A list's element count, both ends included.
struct ListLen {
  std::int64_t min;
  std::int64_t max;
};
// A path on the service's machine: at least one code point and no NUL byte,
// which the system would take for the path's end.
struct FilePath {};

template <class Record, class Member, class Check>
struct Field {
  using record_type = Record;
  using member_type = Member;
  std::string_view key;
  Member Record::*member;
  bool required;
  Check check;
  // What the field means to a client (unit, range, default, effects), for the
  // API description; empty only in records that never reach a client.
  std::string_view description;
};

// A constraint, as opposed to the description text that may stand in its place.
template <class C>
concept FieldCheck = !std::convertible_to<C, std::string_view>;

template <class R, class M, FieldCheck C = NoCheck>
constexpr Field<R, M, C> Required(std::string_view key, M R::*member, C check = {},
                                  std::string_view description = {}) {
  return {key, member, true, check, description};
}
template <class R, class M>
constexpr Field<R, M, NoCheck> Required(std::string_view key, M R::*member,
                                        std::string_view description) {
  return {key, member, true, NoCheck{}, description};
}
template <class R, class M, FieldCheck C = NoCheck>
constexpr Field<R, M, C> Optional(std::string_view key, M R::*member, C check = {},
                                  std::string_view description = {}) {
  return {key, member, false, check, description};
}
template <class R, class M>
constexpr Field<R, M, NoCheck> Optional(std::string_view key, M R::*member,
                                        std::string_view description) {
  return {key, member, false, NoCheck{}, description};
}

// A required field that a record's value text leaves out while it holds
// `omitted_at`. A field added to a digested settings record so keeps the
// digests, and with them the file names, made before it existed for every
// record that holds that value. Everything else sees a plain required field.
template <class Record, class Member, class Value>
struct OmittableField : Field<Record, Member, NoCheck> {
  Value omitted_at;
};

template <class R, class M, class V>
constexpr OmittableField<R, M, V> RequiredOmittedAt(std::string_view key, M R::*member,
                                                    V omitted_at) {
  return {{key, member, true, NoCheck{}}, omitted_at};
}

// Traits generic code dispatches on.
template <class T>
struct IsOpt : std::false_type {};
template <class T>
struct IsOpt<Opt<T>> : std::true_type {};
template <class T>
struct IsEnum : std::false_type {};
template <class Tag>
struct IsEnum<Enum<Tag>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<List<T>> : std::true_type {};
template <class T>
concept Record = requires {
  T::Fields();
  T::kName;
};

// Calls f(field) for every field descriptor of record type R, in declaration order.
template <Record R, class F>
constexpr void ForEachField(F&& f) {
  std::apply([&](const auto&... field) { (f(field), ...); }, R::Fields());
}

template <Record R>
constexpr std::size_t FieldCount() {
  return std::tuple_size_v<decltype(R::Fields())>;
}

}  // namespace imposer::api
