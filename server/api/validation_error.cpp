/*
 * Joins field errors into one error whose text names each field with its own error text, and whose
 * causes keep every field error in the given order.
 */
#include "server/api/validation_error.hpp"

namespace imposer::api {

base::Error MakeValidationError(std::vector<FieldError> fields) {
  std::string text = "invalid:";
  std::vector<base::Error> causes;
  causes.reserve(fields.size());
  for (const FieldError& field : fields) {
    // Commas go only between fields, never before the first.
    if (!causes.empty()) text += ',';
    text += ' ';
    text += field.name;
    text += " (";
    text += field.error.text();
    text += ')';
    causes.push_back(field.error);
  }
  return base::Error::WithPayload(std::move(text), ValidationError{std::move(fields)},
                                  std::move(causes));
}

}  // namespace imposer::api
