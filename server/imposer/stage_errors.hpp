#pragma once
// The fixed errors that the imposition pipeline puts in front of a failure's
// cause: the source could not be read ("pdf info"), the plan was refused
// ("validation"), or a stage failed. The service finds them by identity.
#include "base/sentinel.hpp"

namespace imposer {

IMPOSER_SENTINEL(ErrPdfInfo, "pdf info")
IMPOSER_SENTINEL(ErrValidation, "validation")
IMPOSER_SENTINEL(ErrMakePages, "make pages")
IMPOSER_SENTINEL(ErrImpose, "impose")
IMPOSER_SENTINEL(ErrMakeSheets, "make sheets")

}  // namespace imposer
