#pragma once
// One record made from another by their field descriptions: every field of
// the target takes the source's field of the same key, presence of optional
// fields included. A target field without such a source field does not
// compile.
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "server/api/schema.hpp"

namespace imposer::api {
namespace internal {

template <class F>
using MemberOf = typename std::remove_cvref_t<F>::member_type;

// The index of `From`'s field with `key` and member type `Member`, or the
// field count when there is none.
template <Record From, class Member>
constexpr std::size_t SourceFieldIndex(std::string_view key) {
  std::size_t found = FieldCount<From>();
  std::size_t index = 0;
  ForEachField<From>([&](const auto& field) {
    if constexpr (std::is_same_v<MemberOf<decltype(field)>, Member>)
      if (field.key == key && found == FieldCount<From>()) found = index;
    ++index;
  });
  return found;
}

}  // namespace internal

template <Record To, Record From>
To CopySharedFields(const From& from) {
  static constexpr auto kToFields = To::Fields();
  static constexpr auto kFromFields = From::Fields();
  To to;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          constexpr const auto& field = std::get<I>(kToFields);
          constexpr std::size_t source =
              internal::SourceFieldIndex<From, internal::MemberOf<decltype(field)>>(field.key);
          static_assert(source < FieldCount<From>(),
                        "the source record has no field of this key and type");
          to.*field.member = from.*std::get<source>(kFromFields).member;
        }(),
        ...);
  }
  (std::make_index_sequence<FieldCount<To>()>{});
  return to;
}

}  // namespace imposer::api
