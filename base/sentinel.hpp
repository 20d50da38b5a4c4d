#pragma once
// Defines a function that returns one fixed error object, made on first use.
// Error kinds are found by the identity of such objects in a failure's chain.
#include "base/error.hpp"

#define IMPOSER_SENTINEL(fn, text)                                                    \
  inline const ::imposer::base::Error& fn() {                                         \
    static const ::imposer::base::Error err = ::imposer::base::Error::Sentinel(text); \
    return err;                                                                       \
  }
