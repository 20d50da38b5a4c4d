#pragma once
// Validation errors: an ordered list of named field errors, texted
// "invalid: name (text), name (text)". They nest: a field's error may itself
// be a validation error. The list travels as the error's payload.
#include <string>
#include <vector>

#include "base/error.hpp"

namespace imposer::api {

struct FieldError {
  std::string name;  // a JSON key, "[%d]" for a list element, or "Response"
  base::Error error;
};

struct ValidationError {
  std::vector<FieldError> fields;
};

// `fields` must not be empty; each field's error stays in the chain.
base::Error MakeValidationError(std::vector<FieldError> fields);

}  // namespace imposer::api
