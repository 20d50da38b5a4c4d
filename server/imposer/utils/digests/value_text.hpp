#pragma once
// The value text that settings records are digested from: records as
// "{f1 f2 ...}" without names, lists as "[e1 e2 ...]" (absent or empty: "[]"),
// optionals as "{value set}", texts and enumerations as they are, booleans as
// true/false, integers in decimal, floats in their shortest form with an
// exponent below 1e-4 and from 1e6 ("2.5e-05", "1e+06"). A field described
// with api::RequiredOmittedAt is left out, with its space, while it holds that value.
#include <cmath>
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "base/shortest_float.hpp"
#include "server/api/schema.hpp"

namespace imposer::utils {

template <class T>
void AppendValueText(std::string& out, const T& value);

namespace internal {

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

inline void AppendFloat(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "NaN";
  } else if (std::isinf(v)) {
    out += v > 0 ? "+Inf" : "-Inf";
  } else {
    base::AppendShortest(out, v, base::kValueTextLayout);
  }
}

template <class T>
void AppendElements(std::string& out, const std::vector<T>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ' ';
    AppendValueText(out, items[i]);
  }
  out += ']';
}

}  // namespace internal

template <class T>
void AppendValueText(std::string& out, const T& value) {
  namespace d = internal;
  if constexpr (std::same_as<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::integral<T>) {
    out += std::to_string(value);
  } else if constexpr (std::floating_point<T>) {
    d::AppendFloat(out, static_cast<double>(value));
  } else if constexpr (std::convertible_to<const T&, std::string_view>) {
    out += std::string_view(value);
  } else if constexpr (api::IsEnum<T>::value) {
    out += value.value;
  } else if constexpr (api::IsOpt<T>::value) {
    out += '{';
    AppendValueText(out, value.value);
    out += ' ';
    AppendValueText(out, value.set);
    out += '}';
  } else if constexpr (api::IsList<T>::value) {
    if (value) {
      d::AppendElements(out, *value);
    } else {
      out += "[]";
    }
  } else if constexpr (d::is_vector<T>::value) {
    d::AppendElements(out, value);
  } else if constexpr (api::Record<T>) {
    out += '{';
    bool first = true;
    api::ForEachField<T>([&](const auto& field) {
      if constexpr (requires { field.omitted_at; }) {
        if (value.*(field.member) == field.omitted_at) return;
      }
      if (!first) out += ' ';
      first = false;
      AppendValueText(out, value.*(field.member));
    });
    out += '}';
  } else {
    static_assert(sizeof(T) == 0, "no value text for this type");
  }
}

template <class T>
std::string ValueText(const T& value) {
  std::string out;
  AppendValueText(out, value);
  return out;
}

}  // namespace imposer::utils
