/*
 * DecodeJson value-initialises a T and hands the reader to Decode, which recurses by member type
 * until it reaches DecodeRecord for each nested record. DecodeRecord matches keys against the
 * field list and reports missing required fields only after the whole object has been read.
 * Decoding checks only shape and presence. Value constraints and enumeration membership are
 * checked only by a separate Validate call, which walks the same field list through CheckMember
 * and gathers every failure into one ValidationError. Encode writes fields in field-list order and
 * leaves out unset optionals and absent lists that are not required.
 */
#pragma once
// Generic decode, validate and encode of the API records, driven only by each
// record's field list. One template per operation dispatches on the member's
// type: integer, number, boolean, string, enumeration, optional wrapper, list
// or nested record.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/error.hpp"
#include "server/api/json_reader.hpp"
#include "server/api/json_writer.hpp"
#include "server/api/records.hpp"
#include "server/api/validation_error.hpp"

namespace imposer::api {

// Fills `out` from the reader's next value. Records follow the request rules:
// unknown keys skipped, a later duplicate wins, missing required keys
// reported as a "field required" validation error.
template <class T>
base::Result<void> Decode(json::Reader& in, T& out);
// Decodes one T from the whole body; only whitespace may follow it.
template <class T>
base::Result<T> DecodeJson(std::string_view body);

// Checks the constraints of the field lists; all failures are collected.
template <class T>
base::Result<void> Validate(const T& value);

template <class T>
void Encode(JsonWriter& out, const T& value);
// The standalone JSON text; an unset optional wrapper gives "".
template <class T>
std::string EncodeJson(const T& value);

namespace internal {

// True for the four member types that map directly onto JSON scalars.
template <class T>
inline constexpr bool kScalar = std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> ||
                                std::is_same_v<T, bool> || std::is_same_v<T, std::string>;

base::Error DecodeFieldError(std::string_view key, const base::Error& cause);
base::Error DecodeRecordError(std::string_view record, const base::Error& cause);
base::Error FieldRequired();
base::Error TrailingData();
base::Error NilList();
base::Error UnlistedValue(std::string_view value);  // "invalid value: %v"
base::Result<void> CheckValue(std::int64_t value, MinInt check);
base::Result<void> CheckValue(std::int64_t value, IntRange check);
base::Result<void> CheckValue(double value, MinNum check);
base::Result<void> CheckValue(double value, NumRange check);
base::Result<void> CheckValue(std::string_view value, MinLen check);
base::Result<void> CheckValue(std::string_view value, FilePath check);
base::Result<void> CheckValue(std::string_view value, NameChars check);
base::Result<void> CheckCount(std::size_t count, ListLen check);

template <Record R>
base::Result<void> DecodeRecord(json::Reader& in, R& out) {
  // Flags are indexed by position in ForEachField order, and both passes below step the index in
  // that same order.
  std::array<bool, FieldCount<R>()> seen{};
  // Defaults are applied each time the record is decoded, before any key is read, so present keys
  // override them and a repeated record starts from its defaults again.
  if constexpr (requires { out.ApplyDefaults(); }) out.ApplyDefaults();
  // Called once per key in document order, with escapes in the key already resolved.
  auto read = in.ReadObject([&](std::string_view key) -> base::Result<void> {
    base::Result<void> result;
    bool known = false;
    std::size_t index = 0;
    ForEachField<R>([&](const auto& field) {
      // The !known guard means that only the first field with this key takes the value.
      if (!known && field.key == key) {
        known = true;
        seen[index] = true;
        // A duplicate key decodes into the same member again, so the later value wins. A nested
        // record keeps the members the later object leaves out.
        result = Decode(in, out.*field.member);
        // Prefixes the cause with 'decode field "key"', which builds the nested path seen in
        // errors.
        if (!result) result = base::Fail(DecodeFieldError(field.key, result.error()));
      }
      ++index;
    });
    // Values under unknown keys are skipped whatever their shape.
    return known ? result : in.Skip();
  });
  // Only reader and field failures get the "decode <name>" prefix. Missing-field errors below are
  // returned bare.
  if (!read) return base::Fail(DecodeRecordError(R::kName, read.error()));

  // All missing required fields are reported together, in field order.
  std::vector<FieldError> missing;
  std::size_t index = 0;
  ForEachField<R>([&](const auto& field) {
    if (field.required && !seen[index])
      missing.push_back({std::string(field.key), FieldRequired()});
    ++index;
  });
  if (!missing.empty()) return base::Fail(MakeValidationError(std::move(missing)));
  return {};
}

// A list that must be present fails with "nil is invalid value" when absent;
// elements that are records are validated, each failure named "[%d]".
template <class T>
base::Result<void> ValidateList(const List<T>& list, bool required) {
  // An absent list passes unless it is required.
  if (!list) return required ? base::Fail(NilList()) : base::Result<void>{};
  // Scalar elements are not checked, only record elements.
  if constexpr (Record<T>) {
    std::vector<FieldError> failed;
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (auto element = Validate((*list)[i]); !element)
        failed.push_back({"[" + std::to_string(i) + "]", element.error()});
    }
    if (!failed.empty()) return base::Fail(MakeValidationError(std::move(failed)));
  }
  return {};
}

// One member against its field's constraint; unconstrained scalars pass.
template <class M, class Check>
base::Result<void> CheckMember(const M& member, Check check, bool required) {
  if constexpr (IsOpt<M>::value) {
    // An unset optional passes whatever its constraint.
    return member.set ? CheckMember(member.value, check, required) : base::Result<void>{};
  } else if constexpr (IsList<M>::value) {
    // A ListLen count is checked only when the list is present; an absent list then goes through
    // the required check in ValidateList.
    if constexpr (std::is_same_v<Check, ListLen>)
      if (member)
        if (auto count = CheckCount(member->size(), check); !count) return count;
    return ValidateList(member, required);
  } else if constexpr (IsEnum<M>::value || Record<M>) {
    // Enumerations and nested records ignore the field's check and validate themselves.
    return Validate(member);
  } else if constexpr (std::is_same_v<Check, NoCheck>) {
    return {};
  } else {
    return CheckValue(member, check);
  }
}

}  // namespace internal

template <class T>
base::Result<void> Decode(json::Reader& in, T& out) {
  if constexpr (std::is_same_v<T, std::int64_t>) {
    return in.ReadInt(out);
  } else if constexpr (std::is_same_v<T, double>) {
    return in.ReadNumber(out);
  } else if constexpr (std::is_same_v<T, bool>) {
    return in.ReadBool(out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return in.ReadString(out);
  } else if constexpr (IsEnum<T>::value) {
    // Any string is accepted here; whether it is a listed value is left to Validate.
    return in.ReadString(out.value);
  } else if constexpr (IsOpt<T>::value) {
    // The old value is reset and the wrapper is marked set before decoding, so each occurrence of
    // the key starts from a fresh value.
    out.Reset();
    out.set = true;
    return Decode(in, out.value);
  } else if constexpr (IsList<T>::value) {
    // Replaces any earlier list with an empty one, so a repeated key replaces the list and never
    // appends to it.
    out.emplace();
    return in.ReadArray([&]() -> base::Result<void> {
      // The element type of the vector inside the optional.
      typename T::value_type::value_type
          element{};  // fresh, then moved in (vector<bool> has no references)
      if (auto decoded = Decode(in, element); !decoded) return decoded;
      out->push_back(std::move(element));
      return {};
    });
  } else {
    static_assert(Record<T>, "no JSON form for this type");
    return internal::DecodeRecord(in, out);
  }
}

template <class T>
base::Result<T> DecodeJson(std::string_view body) {
  // Value-initialised, so members that Decode never touches hold zero or empty values.
  T value{};
  json::Reader in(body);
  if (auto decoded = Decode(in, value); !decoded) return base::Fail(decoded.error());
  // Only whitespace may follow the value. Any other byte, even NUL, counts as trailing data.
  if (!in.AtEnd()) return base::Fail(internal::TrailingData());
  return value;
}

template <class T>
base::Result<void> Validate(const T& value) {
  if constexpr (IsEnum<T>::value) {
    // An unlisted value is reported as "invalid value: <text>".
    return value.IsListed() ? base::Result<void>{}
                            : base::Fail(internal::UnlistedValue(value.value));
  } else if constexpr (IsList<T>::value) {
    return internal::ValidateList(value, true);
  } else if constexpr (std::is_same_v<T, ErrorStatusCode>) {
    // Only the Response member is validated, and its failure is named "Response".
    auto response = Validate(value.Response);
    if (!response) return base::Fail(MakeValidationError({{"Response", response.error()}}));
    return {};
  } else {
    static_assert(Record<T>, "nothing to validate for this type");
    std::vector<FieldError> failed;
    // Every field is checked even after one fails, so all the failures come back together in field
    // order.
    ForEachField<T>([&](const auto& field) {
      if (auto checked = internal::CheckMember(value.*field.member, field.check, field.required);
          !checked)
        failed.push_back({std::string(field.key), checked.error()});
    });
    // A rule between fields presumes that each holds a valid value.
    if constexpr (requires { value.RuleBetweenFields(); })
      if (failed.empty())
        if (std::optional<FieldError> broken = value.RuleBetweenFields())
          failed.push_back(std::move(*broken));
    if (!failed.empty()) return base::Fail(MakeValidationError(std::move(failed)));
    return {};
  }
}

// Mirrors Decode's dispatch by type, but never fails, because the writer only accumulates text.
template <class T>
void Encode(JsonWriter& out, const T& value) {
  if constexpr (std::is_same_v<T, std::int64_t>) {
    out.Int(value);
  } else if constexpr (std::is_same_v<T, double>) {
    out.Number(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out.Bool(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.String(value);
  } else if constexpr (IsEnum<T>::value) {
    out.String(value.value);
  } else if constexpr (IsOpt<T>::value) {
    // An unset optional writes nothing. Inside a record the key is skipped first, at the field
    // loop below, so no key is left without a value.
    if (value.set) Encode(out, value.value);
  } else if constexpr (IsList<T>::value) {
    out.ArrayStart();
    // An absent list is written as [], which is how required lists appear when unset.
    if (value)
      for (const auto& element : *value) Encode(out, element);
    out.ArrayEnd();
  } else {
    static_assert(Record<T>, "no JSON form for this type");
    out.ObjectStart();
    ForEachField<T>([&](const auto& field) {
      const auto& member = value.*field.member;
      using Member = std::remove_cvref_t<decltype(member)>;
      if constexpr (IsOpt<Member>::value) {
        if (!member.set) return;
      } else if constexpr (IsList<Member>::value) {
        // Absent lists that are not required are left out altogether. Required ones are always
        // written.
        if (!field.required && !member) return;
      }
      out.FieldStart(field.key);
      Encode(out, member);
    });
    out.ObjectEnd();
  }
}

template <class T>
std::string EncodeJson(const T& value) {
  JsonWriter out;
  Encode(out, value);
  // Returns the accumulated text, which is empty if nothing was written.
  return out.Take();
}

}  // namespace imposer::api
