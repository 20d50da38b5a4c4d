#pragma once
// The fixed error objects that stages put in front of their causes. Each is
// made once; error kinds are found by identity in a failure's chain.
#include "base/error.hpp"

namespace imposer::base {

#define IMPOSER_SENTINEL(fn, text)                                                    \
  inline const ::imposer::base::Error& fn() {                                         \
    static const ::imposer::base::Error err = ::imposer::base::Error::sentinel(text); \
    return err;                                                                       \
  }

IMPOSER_SENTINEL(ErrPdfInfo, "pdf info")
IMPOSER_SENTINEL(ErrFileIsEmpty, "file is empty")
IMPOSER_SENTINEL(ErrNotPdfFile, "not a pdf file")
IMPOSER_SENTINEL(ErrValidation, "validation")
IMPOSER_SENTINEL(ErrMakePages, "make pages")
IMPOSER_SENTINEL(ErrImpose, "impose")
IMPOSER_SENTINEL(ErrMakeSheets, "make sheets")

}  // namespace imposer::base
