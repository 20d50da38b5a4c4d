// Compiled by CTest, not part of any target: with ENUM_LITERAL set to a listed
// value it builds, with a misspelled one it must not.
#include "server/api/enums.hpp"

bool IsBooklet(const imposer::api::ImpositionMode& mode) { return mode == ENUM_LITERAL; }
