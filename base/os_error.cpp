/*
 * Turns a system error number into an Error whose text is "<context>: <message>" and which keeps
 * the number as a payload. It also searches a chain for that payload by number.
 */
#include "base/os_error.hpp"

#include <cctype>
#include <system_error>

namespace imposer::base {

Error OsError(std::string_view context, int number) {
  std::string message = std::generic_category().message(number);
  // Only the first letter is lowered: "No space left on device" becomes "no space left on device".
  if (!message.empty())
    message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
  std::string text;
  if (!context.empty()) {
    text = context;
    text += ": ";
  }
  text += message;
  return Error::WithPayload(std::move(text), OsErrorNumber{number});
}

bool HasOsError(const Error& err, int number) {
  // Unlike As<OsErrorNumber>, which stops at the first OsErrorNumber it finds, this search goes on
  // when a node holds a different number.
  if (const auto* os = std::any_cast<OsErrorNumber>(&err.payload()); os && os->number == number)
    return true;
  for (const Error& cause : err.causes())
    if (HasOsError(cause, number)) return true;
  return false;
}

}  // namespace imposer::base
