/*
 * Turns the exception being handled into a vexlor error. A guarded failure keeps its own error,
 * and QPDF's password error becomes ErrPasswordRequired.
 */
#include "pdf/vexlor/internal/qpdf_guard.hpp"

#include <fmt/format.h>

#include <exception>
#include <new>
#include <qpdf/QPDFExc.hh>

#include "pdf/vexlor/errors.hpp"

namespace imposer::vexlor {

base::Error CurrentExceptionError() {
  try {
    // Rethrows the active exception so the handlers below can sort it by type. It must be called
    // from inside a catch block.
    throw;
  } catch (const GuardedFailure& failure) {
    return failure.error;
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) return ErrPasswordRequired();
    return base::Error(fmt::format("vexlor: {}", e.what()));
  } catch (const std::bad_alloc&) {
    return base::Error("vexlor: out of memory");
  } catch (const std::exception& e) {
    return base::Error(fmt::format("vexlor: {}", e.what()));
  } catch (...) {
    return base::Error("vexlor: unknown failure");
  }
}

}  // namespace imposer::vexlor
